// Lets a test make an allocation fail on any machine: a child process lowers
// its own address-space limit to what it uses now plus room for a report and
// the exit. Under AddressSanitizer the test file must also define
// __asan_default_options with allocator_may_return_null=1, so that the failed
// allocation comes back as null instead of ending the process.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace skylagtest {

inline void LimitAddressSpace() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = pages * sysconf(_SC_PAGESIZE) + (256UL << 20);
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace skylagtest
