/*
 * Constructs and destroys the spontaneous-potential log; its Datas vector starts empty.
 */
#include "logdata/Naturalevlogdata.h"

TNaturalEvLogData::TNaturalEvLogData(const String& name, uint32_t code) : TBasicAdditionalData(name, code) {}

TNaturalEvLogData::~TNaturalEvLogData() = default;
