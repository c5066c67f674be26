// CString: construction, access, concatenation, comparison and the raw buffer.
// The formatter lives in cstring_format.cpp.
#include "cstring.h"

namespace {

using Traits = std::char_traits<WCHAR>;

// Length of a null-terminated text; a null pointer is the empty text.
std::size_t TextLength(const WCHAR* text) noexcept { return text ? Traits::length(text) : 0; }

// Ordinal comparison of two counted texts.
int CompareTexts(const WCHAR* a, std::size_t an, const WCHAR* b, std::size_t bn) noexcept {
    const std::size_t n = an < bn ? an : bn;
    for (std::size_t i = 0; i < n; ++i) {
        // Compare as unsigned 16-bit units, so that the order is the same on both targets.
        const auto ca = static_cast<std::uint16_t>(a[i]);
        const auto cb = static_cast<std::uint16_t>(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (an == bn) {
        return 0;
    }
    return an < bn ? -1 : 1;
}

}  // namespace

CString::CString(const WCHAR* text) {
    if (text) {
        m_text.assign(text, TextLength(text));
    }
}

CString::CString(const WCHAR* text, int length) {
    // MFC takes the count as given (embedded nulls included); a negative count or a null
    // pointer gives the empty string instead of reading outside the caller's buffer.
    if (text && length > 0) {
        m_text.assign(text, static_cast<std::size_t>(length));
    }
}

CString::CString(WCHAR ch, int repeat) {
    if (repeat > 0) {
        m_text.assign(static_cast<std::size_t>(repeat), ch);
    }
}

CString& CString::operator=(const WCHAR* text) {
    if (!text) {
        m_text.clear();
    } else {
        // assign copes with text pointing into m_text itself.
        m_text.assign(text, TextLength(text));
    }
    return *this;
}

CString& CString::operator=(WCHAR ch) {
    m_text.assign(1, ch);
    return *this;
}

WCHAR CString::GetAt(int index) const noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= m_text.size()) {
        return 0;
    }
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, WCHAR ch) noexcept {
    if (index >= 0 && static_cast<std::size_t>(index) < m_text.size()) {
        m_text[static_cast<std::size_t>(index)] = ch;
    }
}

CString& CString::operator+=(const CString& other) {
    m_text.append(other.m_text);
    return *this;
}

CString& CString::operator+=(const WCHAR* text) {
    if (text) {
        m_text.append(text, TextLength(text));
    }
    return *this;
}

CString& CString::operator+=(WCHAR ch) {
    m_text.push_back(ch);
    return *this;
}

void CString::Append(const WCHAR* text, int length) {
    if (text && length > 0) {
        m_text.append(text, static_cast<std::size_t>(length));
    }
}

int CString::Compare(const WCHAR* text) const noexcept {
    return CompareTexts(m_text.data(), m_text.size(), text ? text : m_text.data() + m_text.size(), TextLength(text));
}

CString CString::Left(int count) const {
    if (count <= 0) {
        return CString();
    }
    return Mid(0, count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    if (first < 0) {
        first = 0;
    }
    const int length = GetLength();
    if (first >= length || count <= 0) {
        return CString();
    }
    if (count > length - first) {
        count = length - first;
    }
    return CString(m_text.data() + first, count);
}

CString CString::Right(int count) const {
    const int length = GetLength();
    if (count <= 0) {
        return CString();
    }
    if (count > length) {
        count = length;
    }
    return CString(m_text.data() + (length - count), count);
}

int CString::Find(WCHAR ch, int start) const noexcept {
    if (start < 0 || static_cast<std::size_t>(start) >= m_text.size()) {
        return -1;
    }
    const std::size_t at = m_text.find(ch, static_cast<std::size_t>(start));
    return at == std::basic_string<WCHAR>::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* text, int start) const noexcept {
    if (!text || start < 0 || static_cast<std::size_t>(start) > m_text.size()) {
        return -1;
    }
    const std::size_t at = m_text.find(text, static_cast<std::size_t>(start), TextLength(text));
    return at == std::basic_string<WCHAR>::npos ? -1 : static_cast<int>(at);
}

LPWSTR CString::GetBuffer(int minLength) {
    if (minLength > 0 && static_cast<std::size_t>(minLength) > m_text.size()) {
        // The new tail is nulls, so ReleaseBuffer(-1) after an untouched buffer keeps the text.
        m_text.resize(static_cast<std::size_t>(minLength), WCHAR(0));
    }
    return m_text.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
    m_text.resize(length > 0 ? static_cast<std::size_t>(length) : 0, WCHAR(0));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    std::size_t length = 0;
    if (newLength < 0) {
        // Up to the first null; the terminator at size() bounds the search.
        length = Traits::length(m_text.c_str());
    } else {
        length = static_cast<std::size_t>(newLength);
        if (length > m_text.size()) {
            length = m_text.size();
        }
    }
    m_text.resize(length);
}

bool operator==(const CString& a, const CString& b) noexcept { return a.View() == b.View(); }
bool operator==(const CString& a, const WCHAR* b) noexcept { return a.Compare(b) == 0; }
bool operator==(const WCHAR* a, const CString& b) noexcept { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
bool operator!=(const CString& a, const WCHAR* b) noexcept { return !(a == b); }
bool operator!=(const WCHAR* a, const CString& b) noexcept { return !(a == b); }
bool operator<(const CString& a, const CString& b) noexcept {
    return CompareTexts(a.View().data(), a.View().size(), b.View().data(), b.View().size()) < 0;
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(const CString& a, const WCHAR* b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(const WCHAR* a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(const CString& a, WCHAR b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(WCHAR a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
