#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>

namespace tw {

// The problems a worksheet has drawn so far, each known by the numbers that make it: a sheet shows every
// problem once. The activities' checks refuse ranges that hold fewer different problems than the sheet
// asks for, so a generator can draw again on every repeat (counting its attempts with a DrawLimit).
class DrawnProblems {
public:
    // True, and the problem taken as drawn, when no problem of these numbers was drawn before.
    bool addIfNew(std::initializer_list<std::int64_t> numbers)
    {
        return m_keys.insert(keyOf(numbers)).second;
    }
    // Whether a problem of these numbers was drawn.
    bool has(std::initializer_list<std::int64_t> numbers) const { return m_keys.count(keyOf(numbers)) != 0; }
    std::size_t size() const { return m_keys.size(); }

private:
    static std::string keyOf(std::initializer_list<std::int64_t> numbers)
    {
        std::string key(numbers.size() * sizeof(std::int64_t), '\0');
        char *at = key.data();
        for (const std::int64_t number : numbers) {
            std::memcpy(at, &number, sizeof number);
            at += sizeof number;
        }
        return key;
    }

    std::unordered_set<std::string> m_keys;
};

} // namespace tw
