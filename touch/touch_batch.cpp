// Touch batch processing: the clear operation (ProcessTouchBatch is in the header, as
// it takes the caller's conversion as it is).
#include "touch_batch.h"

void ClearTouchState(TouchState& state) {
    state.m_trail.clear();
    state.m_infoText.Empty();
}
