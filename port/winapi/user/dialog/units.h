// Dialog base units and the font a template asks for.
#pragma once

#include <windows.h>

#include "res/dialog_template.h"

namespace winapi {

// The documented measure of a font for dialog layout: the average width of the 52
// letters A-Z and a-z (rounded), and the character height (tmHeight).
[[nodiscard]] SIZE BaseUnitsOfFont(HFONT font);

// The base units of the system font, which dialogs without DS_SETFONT use.
[[nodiscard]] SIZE SystemBaseUnits();

// The font of a template with DS_SETFONT, at the system DPI; null when the template
// has none or the font cannot be made (the dialog then uses the system font).
[[nodiscard]] HFONT CreateTemplateFont(const DialogTemplate& tmpl);

// Dialog units to pixels with the given base units, as MapDialogRect converts them.
[[nodiscard]] RECT DialogUnitsToPixels(RECT r, SIZE baseUnits);

}  // namespace winapi
