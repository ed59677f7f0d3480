/*
 * Converts between year-month-day dates and a count of days, reads and writes dates as text, and
 * answers what day it is. Date arithmetic goes through the day number, so month ends and leap
 * years need no cases of their own. The current day comes from one process-wide override when set,
 * otherwise from the system clock.
 */
#include "engine/core/Calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

std::optional<CalendarDate>& fixedToday() {
    static std::optional<CalendarDate> date;
    return date;
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int year, int month) {
    static constexpr int LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : LENGTHS[month - 1];
}

} // namespace

std::string CalendarDate::toString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Howard Hinnant's days-from-civil, exact over the whole range of int years.
long long CalendarDate::dayNumber() const {
    // Years here begin in March, so a leap day falls at the year's end; January and February count
    // with the year before.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
    // era -1, year 399 of it.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long m = month;
    const long long dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4, year 369 and day 306 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CalendarDate::fromDayNumber(long long days) {
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. On an era's last day, 146096 - 100 + 4 - 1 =
    // 145999 gives year 399; without the final term it would give 400.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    return CalendarDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<CalendarDate> CalendarDate::parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* first = text.data() + from;
        const char* last = first + length;
        // from_chars would accept a leading minus, so only digits may pass.
        for (const char* c = first; c != last; ++c) {
            if (*c < '0' || *c > '9') {
                return std::nullopt;
            }
        }
        std::from_chars(first, last, value);
        return value;
    };
    const std::optional<int> year = number(0, 4);
    const std::optional<int> month = number(5, 2);
    const std::optional<int> day = number(8, 2);
    // The month is checked before monthLength uses it as an array index.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > monthLength(*year, *month)) {
        return std::nullopt;
    }
    return CalendarDate{*year, *month, *day};
}

namespace calendar {

CalendarDate today() {
    if (fixedToday()) {
        return *fixedToday();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setToday(std::optional<CalendarDate> date) {
    fixedToday() = date;
}

} // namespace calendar

} // namespace engine
