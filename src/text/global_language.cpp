// SPDX-License-Identifier: MIT
#include "text/global_language.h"

#include "platform/ui/label.h"
#include "text/dictionary_controller.h"

namespace vorla {

// Needs a Label on its own object, whose authored text it hands over as the fallback.
void GlobalLanguage::OnCreate() {
    Label& label = *sceneObject().GetComponent<Label>();
    label.SetText(DictionaryController::getText(IDStrings, label.text()));
}

}  // namespace vorla
