/*
 * General helpers over the platform layers: byte-wise case mapping of Windows-1251 Russian
 * letters, escaping of bytes 26 and 0 through one shared replace routine, identifiers built from
 * the local clock, locking a list of tables with retries, the next number after a table's last
 * ID_, and volume queries passed through to the OS layer. Only LOCKTABLE and IDONLAST touch
 * outside state: the tables layer's locks, deleted-record visibility and current record.
 */
#include "lib/miscfun.h"

#include "formula/decnum.h"
#include "platform/kit/boxes.h"
#include "platform/os/volume.h"
#include "platform/tables/tables.h"

#include <QString>
#include <QTime>
#include <cstdio>
#include <thread>

namespace curvix
{

namespace
{

// The 32 capital Russian letters of Windows-1251 (Ё aside) and their small letters, 20h above.
constexpr unsigned char kFirstCapital = 0xC0;
constexpr unsigned char kLastCapital = 0xDF;
constexpr unsigned char kFirstSmall = 0xE0;
constexpr unsigned char kCaseDistance = 0x20;

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern would match at every position and never advance, so the text comes back
    // unchanged.
    if (from.empty())
        return std::string(text);
    std::string out;
    std::size_t start = 0;
    // Matches do not overlap and run left to right: replacing "X" by "YY" in "aXbX" gives
    // "aYYbYY". Each search resumes after the previous match, so inserted text is never searched
    // again.
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string digits(long value, int count)
{
    char buffer[16];
    // Zero-padded to at least count digits: digits(7, 3) is "007". A wider value keeps all its
    // digits.
    std::snprintf(buffer, sizeof buffer, "%0*ld", count, value);
    return buffer;
}

} // namespace

std::string UPPERR(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0xE0 to 0xFF move down by 0x20 into 0xC0 to 0xDF. Every byte below 0xE0, ASCII
        // included, stays as it is.
        if (byte >= kFirstSmall)
            c = static_cast<char>(byte - kCaseDistance);
    }
    return out;
}

std::string LOWERR(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= kFirstCapital && byte <= kLastCapital)
            c = static_cast<char>(byte + kCaseDistance);
    }
    return out;
}

std::string MASKBINDATA(std::string_view data, std::string_view for26, std::string_view for0)
{
    // Byte 26 is replaced first, then byte 0, and UNMASKBINDATA undoes them in the same order.
    // With the default empty texts the bytes are simply dropped.
    const std::string masked26 = replaceAll(data, std::string_view("\x1A", 1), for26);
    return replaceAll(masked26, std::string_view("\0", 1), for0);
}

std::string UNMASKBINDATA(std::string_view data, std::string_view for26, std::string_view for0)
{
    const std::string back26 = replaceAll(data, for26, std::string_view("\x1A", 1));
    return replaceAll(back26, for0, std::string_view("\0", 1));
}

std::string CREATEID(std::string_view prefix, const QDateTime& now)
{
    // One reading of the clock for date and time: around midnight they cannot disagree.
    const QDate date = now.date();
    // Milliseconds since midnight are divided by 100, so 12:00:00.0 gives 432000; the day's
    // largest value, 863999, still fits the 6 digits. On day 45 the ID reads prefix, year digit,
    // "045", "432000".
    const long tenths = now.time().msecsSinceStartOfDay() / 100;
    return std::string(prefix) + digits(date.year() % 10, 1) + digits(date.dayOfYear(), 3) +
           digits(tenths, 6);
}

std::string CREATEID(std::string_view prefix)
{
    return CREATEID(prefix, QDateTime::currentDateTime());
}

bool LOCKTABLE(const std::vector<std::string>& aliases, int attempts, const LockTableWaiting& waiting)
{
    // With attempts of 0 or less the loop never runs and the refusal is reported at once. Every
    // failed attempt, the last one included, waits kLockRetryWait, so 5 attempts make five waits
    // before refused is called.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        bool result = true;
        for (const std::string& alias : aliases) {
            if (tables::lockTable(alias) != tables::Outcome::Done) {
                result = false;
                // Locks already taken in this attempt are given up through unlockAll before
                // waiting, so a failed attempt ends holding none of them.
                tables::unlockAll();
                break;
            }
        }
        if (result)
            return true;
        waiting.wait(kLockRetryWait);
    }
    waiting.refused(kLockRefusedText);
    return false;
}

bool LOCKTABLE(const std::vector<std::string>& aliases, int attempts)
{
    const LockTableWaiting waiting{
        [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); },
        [](const char* text) { kit::stopBox(QString::fromUtf8(text)); },
    };
    return LOCKTABLE(aliases, attempts, waiting);
}

std::string IDONLAST(std::string_view alias, int width)
{
    // Deleted records are made visible so that goBottom also reaches a deleted last record.
    // Visibility is set back to hidden before any error can be thrown.
    tables::setDeletedHidden(false);
    const bool atLast = tables::goBottom(alias);
    const std::optional<std::string> id = atLast ? tables::field(alias, "ID_") : std::nullopt;
    tables::setDeletedHidden(true);
    // The number after a record that could not be read may well be in use already: no number at all.
    if (!id) {
        // The checks pick the first cause that applies: a closed table, then a last record that
        // was reached but whose ID_ could not be read, else a table that could not be positioned
        // at its end.
        const std::string what = !tables::isOpen(alias) ? "is not open"
                                 : atLast               ? "has no field ID_ that can be read"
                                                        : "cannot be read to its last record";
        throw tables::TableError("The table \"" + std::string(alias) + "\" " + what);
    }
    const DECNUM n = DNVAL(*id);
    std::string text = DNSTR(evalAdd(n, DECNUM::fromInteger(1)), width, 0);
    // Leading blanks become zeros, stopping at the first other character: "    42" at width 6
    // turns into "000042".
    for (char& c : text) {
        if (c != ' ')
            break;
        c = '0';
    }
    return text;
}

bool GETVOLUMEINFORMATION(const std::optional<std::string>& root, std::string* volumeName,
                          std::int32_t* serial, std::int32_t* longestComponent, std::int32_t* flags,
                          std::string* fileSystem)
{
    const auto info = os::volumeInformation(root);
    if (!info)
        return false;
    if (volumeName)
        *volumeName = info->name;
    if (serial)
        *serial = info->serial;
    if (longestComponent)
        *longestComponent = info->longestComponent;
    if (flags)
        *flags = info->flags;
    if (fileSystem)
        *fileSystem = info->fileSystem;
    return true;
}

std::optional<std::int32_t> GETSERDISK(const std::optional<std::string>& root)
{
    std::string name, fileSystem;
    std::int32_t serial = 0, longest = 0, flags = 0;
    if (!GETVOLUMEINFORMATION(root, &name, &serial, &longest, &flags, &fileSystem))
        return std::nullopt;
    return serial;
}

int GETDISKTYPE(const std::optional<std::string>& root)
{
    return static_cast<int>(os::driveType(root));
}

} // namespace curvix
