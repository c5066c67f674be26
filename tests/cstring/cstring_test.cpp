// CString basics: construction, comparison, concatenation and the raw buffer.
#include "cstring.h"
#include "cstring_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Readable failures: CString as UTF-16 turned into a narrow string (ASCII only here).
std::string Narrow(const CString& s) {
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) {
        const auto c = static_cast<unsigned>(s[i]);
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

TEST(CStringConstruct, DefaultIsEmptyAndTerminated) {
    const CString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_EQ(s.GetString()[0], WCHAR(0));
}

TEST(CStringConstruct, FromTextLengthAndNull) {
    const CString a(_T("主触摸点"));
    EXPECT_EQ(a.GetLength(), 4);
    EXPECT_EQ(a[0], WCHAR(0x4E3B));

    const CString counted(_T("abcdef"), 3);
    EXPECT_EQ(counted, _T("abc"));

    // Bad arguments give the empty string, never a read outside the caller's buffer.
    const CString fromNull(static_cast<const WCHAR*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    const CString negative(_T("abc"), -1);
    EXPECT_TRUE(negative.IsEmpty());
    const CString nullCounted(nullptr, 5);
    EXPECT_TRUE(nullCounted.IsEmpty());

    const CString repeated(WCHAR('x'), 3);
    EXPECT_EQ(repeated, _T("xxx"));
}

TEST(CStringConstruct, CopyMoveAndAssign) {
    CString a(_T("hello"));
    CString b(a);
    EXPECT_EQ(b, a);
    CString c(std::move(b));
    EXPECT_EQ(c, _T("hello"));
    b = c;  // assigning to a moved-from string works
    EXPECT_EQ(b, _T("hello"));
    b = _T("x");
    EXPECT_EQ(b, _T("x"));
    b = WCHAR('y');
    EXPECT_EQ(b, _T("y"));
    b = static_cast<const WCHAR*>(nullptr);
    EXPECT_TRUE(b.IsEmpty());
    // Assigning a string its own tail must not read freed memory.
    CString self(_T("abcdef"));
    self = self.GetString() + 2;
    EXPECT_EQ(self, _T("cdef"));
    self.Empty();
    EXPECT_TRUE(self.IsEmpty());
}

TEST(CStringAccess, IndexInAndOutOfRange) {
    const CString s(_T("ab"));
    EXPECT_EQ(s.GetAt(0), WCHAR('a'));
    EXPECT_EQ(s[1], WCHAR('b'));
    EXPECT_EQ(s.GetAt(2), WCHAR(0));
    EXPECT_EQ(s.GetAt(-1), WCHAR(0));
    const LPCWSTR raw = s;  // the implicit conversion Win32 calls rely on
    EXPECT_EQ(raw[2], WCHAR(0));
}

struct CompareCase {
    const WCHAR* a;
    const WCHAR* b;
    bool equal;
};

class CStringCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(CStringCompare, CodeUnitByCodeUnit) {
    const CompareCase& c = GetParam();
    const CString a(c.a);
    const CString b(c.b);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
    EXPECT_EQ(a == c.b, c.equal);
    EXPECT_EQ(c.a == b, c.equal);
    EXPECT_EQ(a != c.b, !c.equal);
    EXPECT_EQ(a.Compare(c.b) == 0, c.equal);
}

INSTANTIATE_TEST_SUITE_P(Table, CStringCompare,
                         testing::Values(CompareCase{_T(""), _T(""), true}, CompareCase{_T("abc"), _T("abc"), true},
                                         CompareCase{_T("abc"), _T("abd"), false},
                                         CompareCase{_T("abc"), _T("ab"), false},
                                         CompareCase{_T("ab"), _T("abc"), false},
                                         CompareCase{_T("ABC"), _T("abc"), false},  // no case folding
                                         CompareCase{_T("主触摸点"), _T("主触摸点"), true},
                                         CompareCase{_T("删除"), _T("主触"), false}));

TEST(CStringCompareOrder, UnsignedCodeUnitsAndNull) {
    EXPECT_LT(CString(_T("a")).Compare(_T("b")), 0);
    EXPECT_GT(CString(_T("b")).Compare(_T("a")), 0);
    EXPECT_LT(CString(_T("a")).Compare(_T("ab")), 0);
    // U+FF01 sorts after ASCII on both targets (wchar_t is signed on neither, but check).
    EXPECT_GT(CString(_T("\xFF01")).Compare(_T("a")), 0);
    EXPECT_TRUE(CString() == static_cast<const WCHAR*>(nullptr));
    EXPECT_TRUE(CString(_T("a")) < CString(_T("b")));
    EXPECT_FALSE(CString(_T("b")) < CString(_T("b")));
}

TEST(CStringConcat, AppendOperators) {
    CString s(_T("ab"));
    s += CString(_T("cd"));
    s += _T("ef");
    s += WCHAR('g');
    s += static_cast<const WCHAR*>(nullptr);
    EXPECT_EQ(s, _T("abcdefg"));
    s += s;  // appending to itself doubles the text
    EXPECT_EQ(s, _T("abcdefgabcdefg"));
    s.Append(_T("xyz"), 2);
    EXPECT_EQ(Narrow(s), "abcdefgabcdefgxy");

    const CString a(_T("a"));
    EXPECT_EQ(a + CString(_T("b")), _T("ab"));
    EXPECT_EQ(a + _T("b"), _T("ab"));
    EXPECT_EQ(_T("b") + a, _T("ba"));
    EXPECT_EQ(a + WCHAR('c'), _T("ac"));
    EXPECT_EQ(WCHAR('c') + a, _T("ca"));
}

TEST(CStringSub, LeftMidRightFind) {
    const CString s(_T("abcdef"));
    EXPECT_EQ(s.Left(2), _T("ab"));
    EXPECT_EQ(s.Left(99), _T("abcdef"));
    EXPECT_EQ(s.Left(-1), _T(""));
    EXPECT_EQ(s.Mid(4), _T("ef"));
    EXPECT_EQ(s.Mid(1, 2), _T("bc"));
    EXPECT_EQ(s.Mid(9, 2), _T(""));
    EXPECT_EQ(s.Mid(-3, 2), _T("ab"));
    EXPECT_EQ(s.Right(2), _T("ef"));
    EXPECT_EQ(s.Right(99), _T("abcdef"));
    EXPECT_EQ(s.Find(WCHAR('c')), 2);
    EXPECT_EQ(s.Find(WCHAR('c'), 3), -1);
    EXPECT_EQ(s.Find(_T("de")), 3);
    EXPECT_EQ(s.Find(_T("x")), -1);
    EXPECT_EQ(s.Find(WCHAR('a'), 99), -1);
}

TEST(CStringBuffer, GetWindowTextStyleFill) {
    CString s;
    // A caller asks for room, writes a shorter text with its terminator, and releases.
    LPWSTR buffer = s.GetBuffer(10);
    const WCHAR text[] = {'h', 'i', 0};
    for (int i = 0; i < 3; ++i) {
        buffer[i] = text[i];
    }
    s.ReleaseBuffer();
    EXPECT_EQ(s, _T("hi"));
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(CStringBuffer, KeepsTextAndHonoursExplicitLength) {
    CString s(_T("hello"));
    LPWSTR buffer = s.GetBuffer(2);  // smaller than the text: the text stays whole
    EXPECT_EQ(buffer[4], WCHAR('o'));
    s.ReleaseBuffer();
    EXPECT_EQ(s, _T("hello"));

    buffer = s.GetBuffer(20);
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, _T("hel"));

    // A length past the buffer is clamped rather than trusted.
    (void)s.GetBuffer(4);
    s.ReleaseBuffer(1000);
    EXPECT_EQ(s.GetLength(), 4);

    buffer = s.GetBufferSetLength(2);
    buffer[0] = WCHAR('o');
    buffer[1] = WCHAR('k');
    s.ReleaseBuffer();
    EXPECT_EQ(s, _T("ok"));
}

}  // namespace
