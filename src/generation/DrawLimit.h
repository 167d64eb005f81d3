#pragma once

#include "NumberHelpers.h"

namespace tw {

// Every drawing loop counts its attempts: settings are checked for feasibility before generation, and this
// bound makes sure that no setting the check missed can hang the program.
class DrawLimit {
public:
    static constexpr long DefaultAttempts = 2'000'000;

    explicit DrawLimit(long attempts = DefaultAttempts)
        : m_left(attempts)
    {
    }

    void count()
    {
        if (--m_left < 0)
            throw GenerationError("no problem met the activity's rules within the drawing limit");
    }

private:
    long m_left;
};

} // namespace tw
