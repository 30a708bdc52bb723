// SPDX-License-Identifier: GPL-3.0-or-later
// Every core test runs in the same time zone and collation locale, however it
// is started, so local times and list orders can be written as literals.
#include <cstdlib>
#include <ctime>

namespace {

const bool kPinned = [] {
#ifdef _WIN32
  _putenv_s("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  _tzset();
#else
  setenv("TZ", "Europe/Prague", 1);
  setenv("LC_ALL", "cs_CZ.UTF-8", 1);
  tzset();
#endif
  return true;
}();

}  // namespace
