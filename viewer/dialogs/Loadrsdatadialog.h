#pragma once

class TForm;

// Runs the resistivity import dialog, owned by owner.
bool RunLoadDataDialog(TForm* owner);
