// CString: the framework's UTF-16 string, with MFC's names and meanings.
//
// Text is a sequence of WCHAR code units (char16_t on Linux, wchar_t on Windows); the
// buffer always ends in a null code unit, so a CString converts to LPCWSTR for Win32.
//
// Format and AppendFormat are our own printf-style formatter, giving the same result on
// both targets: %d %i %u %x %X %c %s %%, the flags - + space 0 #, width, precision, * and
// the size prefixes h, l, ll (l is 32 bits, as on Windows). %s takes a wide string
// (const WCHAR* or CString). See cstring_format_grammar.h for the grammar.
//
// A literal format is checked at compile time against the argument types; a mismatch
// (wrong count, %s given a number, a 64-bit number without ll, an invalid conversion)
// does not compile (so a format known only at run time, such as a const WCHAR* variable,
// is passed as a CString). A format held in a CString (loaded from resources, say) is
// checked as it is formatted, with this defined result:
//   - an invalid conversion (unknown letter, %n, % at the end, a field wider than 4096)
//     is copied to the output as written;
//   - a conversion whose argument is missing, or of the wrong kind, is copied as written;
//     an argument of the wrong kind is consumed all the same, so that later conversions
//     keep their own arguments;
//   - arguments left over are ignored;
//   - a null string prints "(null)".
// An integer is converted to the conversion's type (h: 16 bits, none or l: 32 bits,
// ll: 64 bits; signed for d/i, unsigned otherwise), so that a DWORD above 0x7FFFFFFF
// prints negative under %d, as it does on Windows.
#pragma once

#include <windows.h>
#include <tchar.h>

#include "cstring_format_args.h"

#include <cstddef>
#include <string>
#include <string_view>

class CString {
public:
    using XCHAR = WCHAR;
    using PCXSTR = const WCHAR*;

    CString() = default;
    CString(const WCHAR* text);  // NOLINT: implicit, as in MFC
    CString(const WCHAR* text, int length);
    explicit CString(WCHAR ch, int repeat = 1);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const WCHAR* text);
    CString& operator=(WCHAR ch);

    operator LPCWSTR() const noexcept { return m_text.c_str(); }  // NOLINT: implicit, as in MFC
    [[nodiscard]] LPCWSTR GetString() const noexcept { return m_text.c_str(); }
    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(m_text.size()); }
    [[nodiscard]] BOOL IsEmpty() const noexcept { return m_text.empty() ? TRUE : FALSE; }
    void Empty() noexcept { m_text.clear(); }
    // Reserves room for length code units, so that appending up to it does not allocate.
    void Preallocate(int length) {
        if (length > 0) {
            m_text.reserve(static_cast<std::size_t>(length));
        }
    }

    // Out of range gives the null code unit rather than reading outside the text.
    [[nodiscard]] WCHAR GetAt(int index) const noexcept;
    WCHAR operator[](int index) const noexcept { return GetAt(index); }
    void SetAt(int index, WCHAR ch) noexcept;

    CString& operator+=(const CString& other);
    CString& operator+=(const WCHAR* text);
    CString& operator+=(WCHAR ch);
    void Append(const WCHAR* text, int length);

    // Ordinal comparison, code unit by code unit: <0, 0 or >0.
    [[nodiscard]] int Compare(const WCHAR* text) const noexcept;

    [[nodiscard]] CString Left(int count) const;
    [[nodiscard]] CString Mid(int first) const;
    [[nodiscard]] CString Mid(int first, int count) const;
    [[nodiscard]] CString Right(int count) const;
    // Index of the first occurrence at or after start, or -1.
    [[nodiscard]] int Find(WCHAR ch, int start = 0) const noexcept;
    [[nodiscard]] int Find(const WCHAR* text, int start = 0) const noexcept;

    // A writable buffer of at least minLength code units plus the terminating null, holding
    // the current text. ReleaseBuffer(-1) takes the length up to the first null (within
    // the buffer); ReleaseBuffer(n) takes n code units (clamped to the buffer).
    [[nodiscard]] LPWSTR GetBuffer(int minLength);
    [[nodiscard]] LPWSTR GetBuffer() { return GetBuffer(0); }
    [[nodiscard]] LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    template <afx_detail::FormatArgument... Args>
    void Format(afx_detail::CheckedFormat<std::type_identity_t<Args>...> format, const Args&... args) {
        const afx_detail::FormatArg erased[sizeof...(Args) + 1] = {Erase(args)..., {}};
        ReplaceFormatted(format.text(), format.length(), erased, sizeof...(Args));
    }
    template <afx_detail::FormatArgument... Args>
    void AppendFormat(afx_detail::CheckedFormat<std::type_identity_t<Args>...> format, const Args&... args) {
        const afx_detail::FormatArg erased[sizeof...(Args) + 1] = {Erase(args)..., {}};
        AppendFormatted(format.text(), format.length(), erased, sizeof...(Args));
    }

    // A format known only at run time, held in a CString: checked while formatting, with
    // the defined result described at the top of this file.
    template <typename Fmt, afx_detail::FormatArgument... Args>
        requires std::is_same_v<Fmt, CString>
    void Format(const Fmt& format, const Args&... args) {
        const afx_detail::FormatArg erased[sizeof...(Args) + 1] = {Erase(args)..., {}};
        ReplaceFormatted(format.GetString(), format.m_text.size(), erased, sizeof...(Args));
    }
    template <typename Fmt, afx_detail::FormatArgument... Args>
        requires std::is_same_v<Fmt, CString>
    void AppendFormat(const Fmt& format, const Args&... args) {
        const afx_detail::FormatArg erased[sizeof...(Args) + 1] = {Erase(args)..., {}};
        AppendFormatted(format.GetString(), format.m_text.size(), erased, sizeof...(Args));
    }

    // The formatter on already erased arguments (used by the forms above). The format and
    // the string arguments may point into this string's own text.
    void AppendFormatted(const WCHAR* format, std::size_t length, const afx_detail::FormatArg* args, std::size_t count);
    void ReplaceFormatted(const WCHAR* format, std::size_t length, const afx_detail::FormatArg* args,
                          std::size_t count);

    [[nodiscard]] std::basic_string_view<WCHAR> View() const noexcept { return m_text; }

    // Loads string id from the program's string table; FALSE, with the text unchanged, if
    // there is none. (LoadString is LoadStringW by the Win32 headers' macro.) Defined in
    // string_resource.cpp, part of the afx library rather than afx_string.
    BOOL LoadString(UINT id);

private:
    template <typename T>
    static afx_detail::FormatArg Erase(const T& value) {
        using D = afx_detail::FormatArgType<T>;
        afx_detail::FormatArg arg;
        arg.kind = afx_detail::FormatArgTraits<D>::kind;
        if constexpr (std::is_same_v<D, CString>) {
            arg.s = value.GetString();
            arg.n = value.m_text.size();
        } else if constexpr (afx_detail::FormatArgTraits<D>::kind == afx_detail::ArgKind::String) {
            const WCHAR* s = value;
            arg.s = s;
            arg.n = s ? std::char_traits<WCHAR>::length(s) : 0;
        } else if constexpr (afx_detail::FormatArgTraits<D>::kind == afx_detail::ArgKind::Unsigned) {
            arg.u = static_cast<std::uint64_t>(value);
        } else {
            arg.i = static_cast<std::int64_t>(value);
        }
        return arg;
    }

    std::basic_string<WCHAR> m_text;
};

bool operator==(const CString& a, const CString& b) noexcept;
bool operator==(const CString& a, const WCHAR* b) noexcept;
bool operator==(const WCHAR* a, const CString& b) noexcept;
bool operator!=(const CString& a, const CString& b) noexcept;
bool operator!=(const CString& a, const WCHAR* b) noexcept;
bool operator!=(const WCHAR* a, const CString& b) noexcept;
bool operator<(const CString& a, const CString& b) noexcept;

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const WCHAR* b);
CString operator+(const WCHAR* a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);
