/*
 * Gives the shared exports their C-linkage definitions, each passing its arguments unchanged to
 * the boundary function that does the work, so every signature stays the one declared in
 * Addonexports.h.
 */
#include "boundary/Addonexports.h"
#include "boundary/Initadditional.h"
#include "boundary/Initadditionaldll.h"
#include "logdata/Logdataxml.h"

uint32_t init(uint32_t challenge, uint32_t check) { return AnswerChallenge(challenge, check); }

int32_t create_data(uint32_t code, TBasicAdditionalData** out) { return CreateAdditionalData(code, out); }

int32_t destroy_data(TBasicAdditionalData** slot) { return DestroyAdditionalData(slot); }

int32_t get(TLxXmlNode* element, TBasicAdditionalData* data) { return GetAdditionalData(element, data); }

int32_t build(TLxXmlNode* element, TBasicAdditionalData* data) { return BuildAdditionalData(element, data); }
