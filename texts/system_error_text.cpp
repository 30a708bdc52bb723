// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/system_error_text.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

namespace tramsel {

namespace {

// Finds Czech words for an error code. SystemErrorText first answers the journal folder's own
// category by value, then reduces other codes to a portable condition and looks that up in
// kErrorWords. On Windows, kWin32Errors translates listed system codes into such conditions
// beforehand, so the wording stays in one table. A code that matches nothing is shown by its
// number, with its symbolic name where the C library offers one.
struct ErrorWords {
  std::errc condition;
  const char* text;
};

// The answers a rename or a directory read can give.
constexpr ErrorWords kErrorWords[] = {
    {std::errc::permission_denied, "přístup odepřen"},
    {std::errc::operation_not_permitted,
     "operace není povolena (soubor nebo adresář je chráněn proti změnám)"},
    {std::errc::read_only_file_system, "systém souborů je jen pro čtení"},
    {std::errc::no_space_on_device, "na disku není volné místo"},
    {std::errc::filename_too_long, "název je příliš dlouhý"},
    {std::errc::file_exists, "soubor s tímto názvem už existuje"},
    {std::errc::no_such_file_or_directory, "soubor nebo adresář neexistuje"},
    {std::errc::not_a_directory, "není to adresář"},
    {std::errc::is_a_directory, "je to adresář"},
    {std::errc::device_or_resource_busy, "soubor nebo adresář se právě používá"},
    {std::errc::cross_device_link, "nelze přesunout na jiný systém souborů"},
    {std::errc::io_error, "chyba čtení nebo zápisu na disk"},
    {std::errc::too_many_symbolic_link_levels, "příliš mnoho symbolických odkazů"},
    {std::errc::too_many_links, "příliš mnoho odkazů na soubor"},
    {std::errc::invalid_argument, "neplatný název nebo operace"},
    {std::errc::directory_not_empty, "adresář s tímto názvem už existuje a není prázdný"},
    {std::errc::not_enough_memory, "nedostatek paměti"},
    {std::errc::text_file_busy, "soubor se právě používá"},
    {std::errc::broken_pipe, "čtenář výpisu už skončil (přerušená roura)"},
    // What a journal, a report or the process's limits can meet.
    {std::errc::bad_file_descriptor, "soubor není otevřen (neplatný popisovač)"},
    {std::errc::too_many_files_open, "proces má otevřeno příliš mnoho souborů"},
    {std::errc::too_many_files_open_in_system, "systém má otevřeno příliš mnoho souborů"},
    {std::errc::file_too_large, "soubor by byl větší, než je dovoleno"},
    {std::errc::resource_unavailable_try_again, "prostředek je dočasně nedostupný"},
    {std::errc::interrupted, "volání systému bylo přerušeno"},
    {std::errc::operation_not_supported, "systém souborů tuto operaci nepodporuje"},
    {std::errc::function_not_supported, "systém tuto operaci nepodporuje"},
    {std::errc::no_lock_available, "zámek souboru nelze získat"},
    {std::errc::timed_out, "vypršel časový limit"},
    {std::errc::no_such_device, "zařízení neexistuje"},
    {std::errc::no_such_device_or_address, "zařízení nebo adresa neexistuje"},
    {std::errc::value_too_large, "hodnota je pro systém příliš velká"},
};

// The core's reasons for refusing the journal folder (rename/journal.h),
// by value; the category is known by its name, as this library does not
// link the core.
constexpr char kJournalFolderCategory[] = "tramsel.journal-folder";
// The error value is the index, so the order must follow the enumeration in the core. Slot 0 is
// only a filler, since a zero code is answered before the lookup.
constexpr const char* kJournalFolderWords[] = {
    nullptr,
    "je to symbolický odkaz a ten se nesleduje",
    "patří jinému uživateli",
    "mohou do ní zapisovat i jiní uživatelé",
};

#ifdef _WIN32
// Each condition here needs a row in kErrorWords, or the code ends up as a bare number. For
// example, 32 becomes device_or_resource_busy, which reads "soubor nebo adresář se právě používá".
struct Win32Words {
  int code;
  std::errc condition;
};

// Win32 codes (system_category there) that mean one of the above.
constexpr Win32Words kWin32Errors[] = {
    {2, std::errc::no_such_file_or_directory},  // ERROR_FILE_NOT_FOUND
    {3, std::errc::no_such_file_or_directory},  // ERROR_PATH_NOT_FOUND
    {5, std::errc::permission_denied},          // ERROR_ACCESS_DENIED
    {17, std::errc::cross_device_link},         // ERROR_NOT_SAME_DEVICE
    {19, std::errc::read_only_file_system},     // ERROR_WRITE_PROTECT
    {32, std::errc::device_or_resource_busy},   // ERROR_SHARING_VIOLATION
    {33, std::errc::device_or_resource_busy},   // ERROR_LOCK_VIOLATION
    {80, std::errc::file_exists},               // ERROR_FILE_EXISTS
    {112, std::errc::no_space_on_device},       // ERROR_DISK_FULL
    {123, std::errc::invalid_argument},         // ERROR_INVALID_NAME
    {183, std::errc::file_exists},              // ERROR_ALREADY_EXISTS
    {206, std::errc::filename_too_long},        // ERROR_FILENAME_EXCED_RANGE
    {267, std::errc::not_a_directory},          // ERROR_DIRECTORY
    {1117, std::errc::io_error},                // ERROR_IO_DEVICE
};
#endif

}  // namespace

std::string SystemErrorText(std::error_code code) {
  // A code tests false when its value is zero, whatever its category, so the null slot of
  // kJournalFolderWords is never reached.
  if (!code) return "neznámá chyba";
  // The view makes this a comparison of characters; comparing the two pointers would only compare
  // addresses.
  if (std::string_view(code.category().name()) == kJournalFolderCategory) {
    // With four slots in the table, values 1 to 3 are accepted; a negative value or 4 and above
    // falls to the unknown error below.
    if (code.value() > 0 && code.value() < static_cast<int>(std::size(kJournalFolderWords)))
      return kJournalFolderWords[code.value()];
    // Returning here keeps a journal folder value from being printed further down as a system
    // error number.
    return "neznámá chyba";
  }
  // Maps a system code to its generic counterpart where the library knows one, so the same table
  // serves codes from either category.
  std::error_condition condition = code.default_error_condition();
#ifdef EDQUOT
  // Not among std::errc.
  if (condition == std::error_condition(EDQUOT, std::generic_category())) {
    // Needs its own test before the table, because a row's condition is a std::errc and none of
    // those stands for the quota error.
    return "překročena kvóta disku";
  }
#endif
#ifdef _WIN32
  // The numbers mean Win32 errors in this category only: 17 is ERROR_NOT_SAME_DEVICE here, but
  // EEXIST in the generic category.
  if (code.category() == std::system_category()) {
    for (const Win32Words& known : kWin32Errors) {
      // Replaces whatever condition the library chose. Each code is listed once, so running on to
      // the end of the table changes nothing.
      if (known.code == code.value()) condition = std::make_error_condition(known.condition);
    }
  }
#endif
  // A std::errc compares as a condition of the generic category, so a code whose condition stays
  // in another category matches no row and goes on to the numeric form.
  for (const ErrorWords& words : kErrorWords) {
    if (condition == words.condition) return words.text;
  }
  // The system's own words may be English: the number and, where the C
  // library knows it, the symbolic name instead.
  std::string text = "chyba systému č. " + std::to_string(code.value());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // The function looks up errno numbers, so a value from another category would get an unrelated
  // name. glibc has it from 2.32 on, hence the guard above.
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    // Null means the number has no name, and the text then ends with the number. With a name,
    // EPROTO on Linux reads "chyba systému č. 71 (EPROTO)".
    if (const char* name = strerrorname_np(code.value()); name != nullptr) {
      text += " (";
      text += name;
      text += ')';
    }
  }
#endif
  return text;
}

}  // namespace tramsel
