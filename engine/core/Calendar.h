#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to the month's length

    auto operator<=>(const CalendarDate&) const = default;

    // "YYYY-MM-DD".
    std::string toString() const;
    // Days since 1970-01-01 (negative before it).
    long long dayNumber() const;
    static CalendarDate fromDayNumber(long long days);
    CalendarDate plusDays(long long days) const { return fromDayNumber(dayNumber() + days); }
    // "YYYY-MM-DD" of a real day (years 1 to 9999), or nothing.
    static std::optional<CalendarDate> parse(std::string_view text);
};

// Today's date, for the game: the local calendar day of the machine's clock, or the day a run
// was told (--date) so that tests and tools see the same day on every machine.
namespace calendar {

CalendarDate today();
// Sets (or, with nothing, clears) the day today() answers.
void setToday(std::optional<CalendarDate> date);

} // namespace calendar

} // namespace engine
