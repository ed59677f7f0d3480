/*
 * Checks a date type in three ways: turning it into a day count and back, reading and writing it
 * as text, and asking for the current day. The first two work on plain values alone. The last goes
 * through a setting shared by the whole process, so it has to be taken back before the test ends.
 */
#include "engine/core/Calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::CalendarDate;

// Day numbers against known days, and back; the edges of months, leap years and the epoch.
TEST(Calendar, DayNumbersRoundTripAcrossMonthsLeapYearsAndTheEpoch) {
    struct Case {
        CalendarDate date;
        long long dayNumber;
    };
    for (const Case& c : {Case{{1970, 1, 1}, 0}, Case{{1969, 12, 31}, -1}, Case{{2000, 2, 29}, 11016},
                          Case{{2000, 3, 1}, 11017}, Case{{2027, 3, 5}, 20882}, Case{{1, 1, 1}, -719162},
                          Case{{9999, 12, 31}, 2932896}}) {
        SCOPED_TRACE(c.date.toString());
        EXPECT_EQ(c.date.dayNumber(), c.dayNumber);
        EXPECT_EQ(CalendarDate::fromDayNumber(c.dayNumber), c.date);
    }
    // The range runs past both ends of the table above: -800000 lies before year 1 (-719162) and
    // the last steps go beyond 9999-12-31 (2932896). 997 is prime, so the samples drift through
    // months and years instead of hitting the same dates.
    for (long long day = -800000; day < 3000000; day += 997) {
        ASSERT_EQ(CalendarDate::fromDayNumber(day).dayNumber(), day);
    }
    EXPECT_EQ((CalendarDate{2026, 12, 31}.plusDays(1)), (CalendarDate{2027, 1, 1}));
    EXPECT_EQ((CalendarDate{2028, 2, 28}.plusDays(1)), (CalendarDate{2028, 2, 29}));
    EXPECT_EQ((CalendarDate{2027, 2, 28}.plusDays(1)), (CalendarDate{2027, 3, 1}));
}

TEST(Calendar, ParsesOnlyRealDaysWrittenYYYYMMDD) {
    EXPECT_EQ(CalendarDate::parse("2027-03-05"), (CalendarDate{2027, 3, 5}));
    EXPECT_EQ(CalendarDate::parse("2028-02-29"), (CalendarDate{2028, 2, 29}));
    EXPECT_EQ((CalendarDate{2027, 3, 5}.toString()), "2027-03-05");
    // "+027-03-05" and "2027-0a-05" have the right length and dashes, so only a check of every
    // digit refuses them.
    for (const char* bad :
         {"", "2027-3-5", "2027-02-29", "1900-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "0000-01-01",
          "2027/03/05", "2027-03-05 ", "+027-03-05", "2027-0a-05", "20270305"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CalendarDate::parse(bad));
    }
}

TEST(Calendar, TodayIsTheDayARunWasToldOrTheLocalOne) {
    const CalendarDate local = engine::calendar::today();
    EXPECT_TRUE(CalendarDate::parse(local.toString())) << local.toString();
    engine::calendar::setToday(CalendarDate{2027, 3, 5});
    EXPECT_EQ(engine::calendar::today(), (CalendarDate{2027, 3, 5}));
    // Clears the fixed day; otherwise later callers in this process would still get 2027-03-05.
    engine::calendar::setToday(std::nullopt);
    // Unless the test ran across midnight.
    const CalendarDate after = engine::calendar::today();
    EXPECT_LE(after.dayNumber() - local.dayNumber(), 1);
    EXPECT_GE(after.dayNumber(), local.dayNumber());
}

} // namespace
