/*
 * Currency holds an amount as a raw count of ten-thousandths. Building one from floating point,
 * and multiplying by a quantity, rounds to the nearest ten-thousandth with ties to even. Addition,
 * subtraction, negation and comparison work on the raw counts and are exact.
 */
#include "platform/rtl/currency.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quindel {
namespace {

TEST(RtlCurrency, FloatingPointBecomesTheNearestTenThousandthTiesToEven) {
    const struct {
        long double value;
        std::int64_t raw;
    } cases[] = {
        {3.333L, 33330},   {2.675, 26750},   // the double just below 2.675 still lands on it
        {0.1 + 0.2, 3000}, {0.03125L, 312},  // 312.5 ten-thousandths: even neighbour below
        {0.09375L, 938},                     // 937.5: even neighbour above
        {-0.03125L, -312}, {-1.23456L, -12346}, {0.0L, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromLongDouble(c.value).raw(), c.raw) << static_cast<double>(c.value);
}

TEST(RtlCurrency, PriceTimesQuantityRoundsEachProduct) {
    const Currency price = Currency::fromLongDouble(3.333L);
    // 3.333 * 3 = 9.999, raw 99990; below, 12.5 * 0.333 = 4.1625, raw 41625.
    EXPECT_EQ(price.times(3.0).raw(), 99990);
    EXPECT_EQ(price.times(0.1).raw(), 3333);
    EXPECT_EQ(Currency::fromLongDouble(12.5L).times(0.333).raw(), 41625);

    // Halves of a ten-thousandth go to the even neighbour.
    const struct {
        std::int64_t raw;
        std::int64_t halved;
    } ties[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {-3, -2}, {-5, -2}};
    // Raw 5 halved is 2.5, which goes to the even 2; raw 7 gives 3.5, which goes to 4.
    for (const auto& t : ties) EXPECT_EQ(Currency::fromRaw(t.raw).times(0.5).raw(), t.halved) << t.raw;
}

TEST(RtlCurrency, ArithmeticIsExact) {
    Currency total;
    // Each 0.1 is raw 1000, so ten of them sum to exactly 10000, one unit. Summed as doubles, they
    // would not.
    for (int i = 0; i < 10; ++i) total += Currency::fromLongDouble(0.1L);
    EXPECT_EQ(total, Currency::fromInteger(1));
    EXPECT_EQ((Currency::fromRaw(26750) - Currency::fromRaw(750)).raw(), 26000);
    EXPECT_EQ((-Currency::fromRaw(5)).raw(), -5);
    EXPECT_LT(Currency::fromRaw(-1), Currency());
    EXPECT_DOUBLE_EQ(Currency::fromRaw(26750).toDouble(), 2.675);
    EXPECT_EQ(Currency::fromRaw(26750).toLongDouble(), 2.675L);
}

}  // namespace
}  // namespace quindel
