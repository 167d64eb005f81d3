#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace tw {

// A failure inside a generator: it ends that generator where it stands (what it has written stays), and
// composition goes on with the answer key.
class GenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Greatest common divisor by Euclid; operands are rounded to whole numbers (halves to even), and a result
// of 0 becomes 1, so gcd(0, 0) = 1 and gcd(x, 0) = x.
std::int64_t gcd(double a, double b);
// Least common multiple of two whole numbers; lcm(1, 1) = 1. A zero operand is a GenerationError.
std::int64_t lcm(std::int64_t a, std::int64_t b);

// Decimal digits of x with no leading blank: 3 gives "3".
QString digits(std::int64_t x);
// Decimal digits with a leading blank when x is 0 or positive, "-" when negative: 3 gives " 3".
QString numberText(std::int64_t x);

// The random numbers of the generators: a xoshiro256** generator whose state takes the clock in at every
// reseed without ever restarting the sequence, so two reseeds in one clock tick still give different draws.
// The clock is injectable: a fixed seed and a fixed clock make every worksheet reproducible.
class Random {
public:
    using Clock = std::function<std::uint64_t()>;

    // Seeded from the system clock, reseeding from it.
    Random();
    // Seeded from `seed`; reseeding mixes in what `clock` gives (by default nothing, so the draws depend
    // on the seed alone).
    explicit Random(std::uint64_t seed, Clock clock = {});

    void reseedFromClock();
    // Uniform single-precision value in [0, 1).
    float randomUnit();
    // low + floor(r * (high - low)) with r from randomUnit: high itself is drawn only when high = low.
    std::int64_t randomFrom(double low, double high);

private:
    std::uint64_t next();
    void mix(std::uint64_t value);

    std::uint64_t m_state[4];
    Clock m_clock;
};

} // namespace tw
