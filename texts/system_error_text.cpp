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
constexpr const char* kJournalFolderWords[] = {
    nullptr,
    "je to symbolický odkaz a ten se nesleduje",
    "patří jinému uživateli",
    "mohou do ní zapisovat i jiní uživatelé",
};

// The core's reasons why Windows refuses a name (rename/file_system.h), by
// value, after one common beginning.
constexpr char kWindowsNameCategory[] = "tramsel.windows-name";
struct WindowsNameWords {
  int rule;
  const char* text;
};
constexpr WindowsNameWords kWindowsNameWords[] = {
    {1, "obsahuje znak, který Windows v názvu nedovolí (* ? \" < > | nebo řídicí znak)"},
    {2,
     "je to vyhrazený název zařízení (CON, PRN, AUX, NUL, COM0 až COM9, LPT0 až LPT9), "
     "i s příponou"},
    {3, "končí tečkou nebo mezerou"},
    {4, "v adresáři je jiný soubor, jehož název se liší jen velikostí písmen"},
};

#ifdef _WIN32
struct Win32Words {
  int code;
  std::errc condition;
  const char* text = nullptr;  // where no condition above says it
};

// Win32 codes (system_category there) that a rename, a directory read or a
// journal can give: those that mean one of the above, and words of their
// own for the rest.
constexpr Win32Words kWin32Errors[] = {
    {1, std::errc::function_not_supported},        // ERROR_INVALID_FUNCTION
    {2, std::errc::no_such_file_or_directory},     // ERROR_FILE_NOT_FOUND
    {3, std::errc::no_such_file_or_directory},     // ERROR_PATH_NOT_FOUND
    {4, std::errc::too_many_files_open},           // ERROR_TOO_MANY_OPEN_FILES
    {5, std::errc::permission_denied},             // ERROR_ACCESS_DENIED
    {6, std::errc::bad_file_descriptor},           // ERROR_INVALID_HANDLE
    {8, std::errc::not_enough_memory},             // ERROR_NOT_ENOUGH_MEMORY
    {14, std::errc::not_enough_memory},            // ERROR_OUTOFMEMORY
    {15, {}, "jednotka neexistuje"},               // ERROR_INVALID_DRIVE
    {16, {}, "aktuální adresář nelze přesunout"},  // ERROR_CURRENT_DIRECTORY
    {17, std::errc::cross_device_link},            // ERROR_NOT_SAME_DEVICE
    {19, std::errc::read_only_file_system},        // ERROR_WRITE_PROTECT
    {21, {}, "zařízení není připraveno"},          // ERROR_NOT_READY
    {29, std::errc::io_error},                     // ERROR_WRITE_FAULT
    {30, std::errc::io_error},                     // ERROR_READ_FAULT
    {31, std::errc::io_error},                     // ERROR_GEN_FAILURE
    {32, std::errc::device_or_resource_busy},      // ERROR_SHARING_VIOLATION
    {33, std::errc::device_or_resource_busy},      // ERROR_LOCK_VIOLATION
    {39, std::errc::no_space_on_device},           // ERROR_HANDLE_DISK_FULL
    {50, std::errc::operation_not_supported},      // ERROR_NOT_SUPPORTED
    {53, {}, "síťová cesta nebyla nalezena"},      // ERROR_BAD_NETPATH
    {59, {}, "neočekávaná chyba sítě"},            // ERROR_UNEXP_NET_ERR
    {64, {}, "síťový název už není k dispozici"},  // ERROR_NETNAME_DELETED
    {65, std::errc::permission_denied},            // ERROR_NETWORK_ACCESS_DENIED
    // What Wine answers for a device name such as nul or con.
    {66, {}, "název patří zařízení, ne souboru (nesprávný typ zařízení)"},  // ERROR_BAD_DEV_TYPE
    {67, {}, "síťový název nebyl nalezen"},                                 // ERROR_BAD_NET_NAME
    {80, std::errc::file_exists},                                           // ERROR_FILE_EXISTS
    {82, {}, "soubor nebo adresář nelze vytvořit"},                         // ERROR_CANNOT_MAKE
    {87, std::errc::invalid_argument},                    // ERROR_INVALID_PARAMETER
    {112, std::errc::no_space_on_device},                 // ERROR_DISK_FULL
    {123, std::errc::invalid_argument},                   // ERROR_INVALID_NAME
    {145, std::errc::directory_not_empty},                // ERROR_DIR_NOT_EMPTY
    {148, std::errc::device_or_resource_busy},            // ERROR_PATH_BUSY
    {161, {}, "neplatná cesta"},                          // ERROR_BAD_PATHNAME
    {170, std::errc::device_or_resource_busy},            // ERROR_BUSY
    {183, std::errc::file_exists},                        // ERROR_ALREADY_EXISTS
    {206, std::errc::filename_too_long},                  // ERROR_FILENAME_EXCED_RANGE
    {267, std::errc::not_a_directory},                    // ERROR_DIRECTORY
    {362, {}, "poskytovatel souborů v cloudu neběží"},    // ERROR_CLOUD_FILE_PROVIDER_NOT_RUNNING
    {1005, {}, "svazek nemá rozpoznaný systém souborů"},  // ERROR_UNRECOGNIZED_VOLUME
    {1117, std::errc::io_error},                          // ERROR_IO_DEVICE
    {1224, {}, "soubor je otevřen jako namapovaný do paměti"},  // ERROR_USER_MAPPED_FILE
    {1231, {}, "síť je nedostupná"},                            // ERROR_NETWORK_UNREACHABLE
    {1314, {}, "chybí potřebné oprávnění"},                     // ERROR_PRIVILEGE_NOT_HELD
    {1392, {}, "soubor nebo adresář je poškozen"},              // ERROR_FILE_CORRUPT
    {1393, {}, "disk je poškozen"},                             // ERROR_DISK_CORRUPT
    {1450, {}, "nedostatek systémových prostředků"},            // ERROR_NO_SYSTEM_RESOURCES
    {1455, std::errc::not_enough_memory},                       // ERROR_COMMITMENT_LIMIT
    {1920, {}, "k souboru nelze přistoupit"},                   // ERROR_CANT_ACCESS_FILE
};
#endif

}  // namespace

bool IsWindowsNameError(std::error_code code) {
  return code && std::string_view(code.category().name()) == kWindowsNameCategory;
}

std::string SystemErrorText(std::error_code code) {
  if (!code) return "neznámá chyba";
  if (std::string_view(code.category().name()) == kJournalFolderCategory) {
    if (code.value() > 0 && code.value() < static_cast<int>(std::size(kJournalFolderWords)))
      return kJournalFolderWords[code.value()];
    return "neznámá chyba";
  }
  if (IsWindowsNameError(code)) {
    std::string text = "nepřípustný název souboru ve Windows";
    for (const WindowsNameWords& words : kWindowsNameWords) {
      if (words.rule == code.value()) {
        text += ": ";
        text += words.text;
      }
    }
    return text;
  }
  std::error_condition condition = code.default_error_condition();
#ifdef EDQUOT
  // Not among std::errc.
  if (condition == std::error_condition(EDQUOT, std::generic_category())) {
    return "překročena kvóta disku";
  }
#endif
#ifdef _WIN32
  if (code.category() == std::system_category()) {
    for (const Win32Words& known : kWin32Errors) {
      if (known.code != code.value()) continue;
      if (known.text != nullptr) return known.text;
      condition = std::make_error_condition(known.condition);
    }
  }
#endif
  for (const ErrorWords& words : kErrorWords) {
    if (condition == words.condition) return words.text;
  }
  // The system's own words may be English: the number and, where the C
  // library knows it, the symbolic name instead.
  std::string text = "chyba systému č. " + std::to_string(code.value());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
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
