// The TOUCHINPUT records that GetTouchInputInfo copies, by size, into the program's array:
// every field must sit where the system writes it, which differs between 32-bit and
// 64-bit programs (the source handle and dwExtraInfo are pointer-sized).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

namespace {

struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t offset32;
    std::size_t offset64;
};

constexpr bool k64 = sizeof(void*) == 8;

TEST(TouchInputLayout, FieldsSitWhereTheSystemWritesThem) {
    // Printed, so that a run's log shows which layout the program was built with.
    std::printf("sizeof(TOUCHINPUT) = %u in a %u-bit program\n", static_cast<unsigned>(sizeof(TOUCHINPUT)),
                static_cast<unsigned>(sizeof(void*) * 8));
    EXPECT_EQ(sizeof(TOUCHINPUT), k64 ? 48u : 40u);
    const FieldCase cases[] = {
        {"x", offsetof(TOUCHINPUT, x), 0, 0},
        {"y", offsetof(TOUCHINPUT, y), 4, 4},
        {"hSource", offsetof(TOUCHINPUT, hSource), 8, 8},
        {"dwID", offsetof(TOUCHINPUT, dwID), 12, 16},
        {"dwFlags", offsetof(TOUCHINPUT, dwFlags), 16, 20},
        {"dwMask", offsetof(TOUCHINPUT, dwMask), 20, 24},
        {"dwTime", offsetof(TOUCHINPUT, dwTime), 24, 28},
        {"dwExtraInfo", offsetof(TOUCHINPUT, dwExtraInfo), 28, 32},
        {"cxContact", offsetof(TOUCHINPUT, cxContact), 32, 40},
        {"cyContact", offsetof(TOUCHINPUT, cyContact), 36, 44},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(c.offset, k64 ? c.offset64 : c.offset32) << c.name;
    }
}

}  // namespace
