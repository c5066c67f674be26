#include "compose_frame.h"

#include "cbitmap.h"
#include "cbrush.h"
#include "cexception.h"
#include "cfont.h"
#include "frame_selections.h"

BOOL ComposeFrame(CDC& target, const CRect& client, const CRect& buttonInClient, CFont* font, const Trail& trail,
                  const CString& infoText) {
    // Declaration order matters: the selections are put back first, then the brushes,
    // the bitmap and the memory DC are released, also when an exception leaves early.
    CDC memory;
    memory.CreateCompatibleDC(&target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&target, client.Width(), client.Height());
    // Two brushes take turns: a dot's brush is released once the next one has
    // replaced it in the DC, so only one brush per frame is alive at a time.
    CBrush brushes[2];
    FrameSelections selections(memory);

    selections.SelectBitmap(bitmap);
    if (font) {
        selections.SelectFont(*font);
    }
    memory.FillSolidRect(&client, kFrameBackground);

    std::size_t index = 0;
    for (const TrailPoint& point : trail) {
        CBrush& brush = brushes[index & 1];
        if (!brush.CreateSolidBrush(point.colour)) {
            AfxThrowResourceException();
        }
        selections.SelectBrush(brush);
        if (index != 0) {
            brushes[(index - 1) & 1].DeleteObject();
        }
        memory.Ellipse(point.x - kDotRadius, point.y - kDotRadius, point.x + kDotRadius, point.y + kDotRadius);
        ++index;
    }

    memory.SetBkMode(TRANSPARENT);
    CRect textRect = client;
    textRect.top = buttonInClient.bottom + kTextGapBelowButton;
    if (!infoText.IsEmpty()) {
        memory.DrawText(infoText, &textRect, kFrameTextFormat);
    } else {
        memory.DrawText(kHintText, -1, &textRect, kFrameTextFormat);
    }
    // The button's pixels are left out of the copy, and the target's clip is put back after
    // it: a themed button hands its own DC to its parent's background painting and then
    // draws itself in it, so a clip left narrowed would clip the whole button away.
    const int savedTarget = target.SaveDC();
    target.ExcludeClipRect(&buttonInClient);
    target.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    target.RestoreDC(savedTarget);

    selections.Restore();
    brushes[0].DeleteObject();
    brushes[1].DeleteObject();
    bitmap.DeleteObject();
    memory.DeleteDC();
    return TRUE;
}
