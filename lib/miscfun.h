#pragma once
// Small general functions of the library: case of Russian letters in Windows-1251 texts, escaping
// two bytes of binary data, time-based identifiers, table locks with retries, the number after a
// table's last identifier, and volume information of this system's disks.

#include <QDateTime>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// \brief `UPPERR`: the Windows-1251 text with each small Russian letter а..я made capital;
/// ё, Latin letters and every other byte unchanged.
std::string UPPERR(std::string_view text);
/// \brief `LOWERR`: the Windows-1251 text with each capital Russian letter А..Я made small.
std::string LOWERR(std::string_view text);

/// \brief `MASKBINDATA`: every byte 26 replaced by `for26`, then every byte 0 by `for0`.
std::string MASKBINDATA(std::string_view data, std::string_view for26 = {}, std::string_view for0 = {});
/// \brief `UNMASKBINDATA`: every `for26` turned back into byte 26, then every `for0` into byte 0
/// (an empty replacement text leaves its step out).
std::string UNMASKBINDATA(std::string_view data, std::string_view for26, std::string_view for0);

/// \brief `CREATEID`: the prefix, the year's last digit, the day of the year in 3 digits and the
/// tenths of a second since midnight in 6 digits, all of the local time `now`.
std::string CREATEID(std::string_view prefix, const QDateTime& now);
/// \brief `CREATEID` of the current local time.
std::string CREATEID(std::string_view prefix);

/// The stop box's text when tables stay locked.
inline constexpr const char* kLockRefusedText = "Операция заблокирована другим пользователем. Повторите!";
inline constexpr int kLockAttempts = 5;
inline constexpr std::chrono::milliseconds kLockRetryWait{100};

/// What `LOCKTABLE` does between attempts and after the last one; the real ones sleep and show
/// the kit's stop box.
struct LockTableWaiting {
    std::function<void(std::chrono::milliseconds)> wait;
    std::function<void(const char* text)> refused;
};

/// \brief `LOCKTABLE`: locks every table of the list (by alias) and keeps the locks; after a
/// refusal releases every lock held, waits 100 ms and tries again, `attempts` times in all. When
/// the last attempt fails, shows the stop box and returns false with no lock held.
bool LOCKTABLE(const std::vector<std::string>& aliases, int attempts = kLockAttempts);
/// \brief `LOCKTABLE` with its waits and its box handed in.
bool LOCKTABLE(const std::vector<std::string>& aliases, int attempts, const LockTableWaiting& waiting);

/// \brief `IDONLAST`: the field "ID_" of the table's last record (deleted ones counted) as a
/// number plus 1, in `width` digits with leading zeros (asterisks when too wide). Leaves the
/// table on that record with deleted records hidden. Throws tables::TableError, handing out no
/// number, when the table is not open, cannot be read to its last record, or has no field "ID_";
/// uncaught, the error handler logs and shows it as every other run-time error.
std::string IDONLAST(std::string_view alias, int width);

/// \brief `GETVOLUMEINFORMATION`: true when the volume mounted at the root path (the current
/// folder's when none) can be read; then each given variable receives its value.
bool GETVOLUMEINFORMATION(const std::optional<std::string>& root, std::string* volumeName = nullptr,
                          std::int32_t* serial = nullptr, std::int32_t* longestComponent = nullptr,
                          std::int32_t* flags = nullptr, std::string* fileSystem = nullptr);
/// \brief `GETSERDISK`: the serial number of the volume at the root path, nothing when unreadable.
std::optional<std::int32_t> GETSERDISK(const std::optional<std::string>& root = std::nullopt);
/// \brief `GETDISKTYPE`: 0 unknown, 1 no volume at the root path, 2 removable, 3 fixed,
/// 4 network, 5 CD-ROM, 6 RAM disk.
int GETDISKTYPE(const std::optional<std::string>& root = std::nullopt);

} // namespace curvix
