#include "viewer/dialogs/Loadrsdatadialog.h"

// Temporary: lets the settings dialog build and link until the import dialog lands.
// Shows nothing and imports nothing.
bool RunLoadDataDialog(TForm* /*owner*/) { return false; }
