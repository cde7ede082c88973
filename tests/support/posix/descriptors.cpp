/*
 * Counts the open descriptors among numbers 0 to 1023; F_GETFD fails on a closed one and changes
 * nothing.
 */
#include "tests/support/descriptors.h"

#include <fcntl.h>

int open_descriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1;
  return count;
}
