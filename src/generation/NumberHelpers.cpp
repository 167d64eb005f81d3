#include "NumberHelpers.h"

#include <chrono>
#include <cmath>

namespace tw {

std::int64_t gcd(double a, double b)
{
    auto x = static_cast<std::int64_t>(std::nearbyint(a));
    auto y = static_cast<std::int64_t>(std::nearbyint(b));
    while (y != 0) {
        const std::int64_t r = x % y;
        x = y;
        y = r;
    }
    return x == 0 ? 1 : x;
}

std::int64_t lcm(std::int64_t a, std::int64_t b)
{
    if (a == 0 || b == 0)
        throw GenerationError("least common multiple of zero");
    if (a == 1 && b == 1)
        return 1;
    // The smallest m >= 2 that both divide, as counting up from 2 would find it.
    const std::int64_t l = std::abs(a / gcd(double(a), double(b)) * b);
    return l == 1 ? 2 : l;
}

QString digits(std::int64_t x)
{
    return QString::number(x);
}

QString numberText(std::int64_t x)
{
    return x < 0 ? QString::number(x) : QLatin1Char(' ') + QString::number(x);
}

namespace {

std::uint64_t splitMix(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

std::uint64_t systemTicks()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

Random::Random()
    : Random(systemTicks(), systemTicks)
{
}

Random::Random(std::uint64_t seed, Clock clock)
    : m_clock(std::move(clock))
{
    for (auto &word : m_state)
        word = splitMix(seed);
}

std::uint64_t Random::next()
{
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

void Random::mix(std::uint64_t value)
{
    // Fold the value into the running state: the sequence goes on from where it was, so an unchanged
    // clock never repeats earlier draws.
    std::uint64_t s = value ^ next();
    m_state[0] ^= splitMix(s);
    m_state[1] ^= splitMix(s);
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
        m_state[0] = 1;
}

void Random::reseedFromClock()
{
    mix(m_clock ? m_clock() : 0);
}

float Random::randomUnit()
{
    return float(next() >> 40) * 0x1.0p-24f;
}

std::int64_t Random::randomFrom(double low, double high)
{
    const double r = randomUnit();
    return static_cast<std::int64_t>(low + std::floor(r * (high - low)));
}

} // namespace tw
