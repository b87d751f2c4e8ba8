#pragma once
// Money: a signed 64-bit count of ten-thousandths (four decimals), exact
// under addition and subtraction. Conversions from floating point round
// to the nearest ten-thousandth, a tie going to the even neighbour.

#include <cmath>
#include <compare>
#include <cstdint>

namespace quindel {

class Currency {
public:
    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static Currency fromLongDouble(long double value) {
        return Currency(static_cast<std::int64_t>(std::nearbyint(value * 10000.0L)));
    }
    static constexpr Currency fromInteger(std::int64_t units) { return Currency(units * 10000); }

    constexpr std::int64_t raw() const { return raw_; }
    long double toLongDouble() const { return static_cast<long double>(raw_) / 10000.0L; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }

    // Price times a floating-point quantity, rounded to a ten-thousandth.
    Currency times(double quantity) const {
        return Currency(static_cast<std::int64_t>(
            std::nearbyint(static_cast<long double>(raw_) * static_cast<long double>(quantity))));
    }

    constexpr Currency operator+(Currency o) const { return Currency(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return Currency(raw_ - o.raw_); }
    constexpr Currency operator-() const { return Currency(-raw_); }
    constexpr Currency& operator+=(Currency o) {
        raw_ += o.raw_;
        return *this;
    }
    constexpr Currency& operator-=(Currency o) {
        raw_ -= o.raw_;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

}  // namespace quindel
