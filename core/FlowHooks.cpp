/*
 * Defines both hooks as null, so unfilled ones are skipped.
 */
#include "core/FlowHooks.h"

void (*FlowHooks::initCutscenes)() = nullptr;
void (*FlowHooks::setDialogueText)(const std::string&) = nullptr;
