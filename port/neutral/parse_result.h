// The outcome of parsing resource data: a value, or an error that says what is wrong
// and where. Marked [[nodiscard]] so that no caller can drop a failure unnoticed.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace neutral {

struct ParseError {
    std::size_t offset = 0;  // byte offset into the data where the fault was found
    std::string what;        // which field is wrong, in words

    std::string Describe() const { return what + " (at byte " + std::to_string(offset) + ")"; }
};

template <class T>
class [[nodiscard]] Parsed {
public:
    // Both implicit, so that a parser returns its value or its error as it is.
    Parsed(T value) : m_state(std::in_place_index<0>, std::move(value)) {}           // NOLINT
    Parsed(ParseError error) : m_state(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    [[nodiscard]] const T& value() const& { return std::get<0>(m_state); }
    [[nodiscard]] T& value() & { return std::get<0>(m_state); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }

    // Only valid when !ok().
    [[nodiscard]] const ParseError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, ParseError> m_state;
};

// For checks that produce no value.
struct Ok {};
using Status = Parsed<Ok>;

inline ParseError Fail(std::size_t offset, std::string what) { return ParseError{offset, std::move(what)}; }

}  // namespace neutral
