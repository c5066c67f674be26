// Families of messages that more than one default procedure answers alike.
#pragma once

#include <windows.h>

namespace winapi {

// WM_CTLCOLORMSGBOX … WM_CTLCOLORSTATIC: a control asks its parent for the colours and
// the brush to paint itself with. Their numbers are consecutive, as on Windows.
[[nodiscard]] constexpr bool IsCtlColorMessage(UINT message) noexcept {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace winapi
