/* The external game a host starts: it writes the number of words of its command line (its own
 * name included) and the first argument, the launch block, into launched.txt beside itself,
 * then ends. The example host and the C host of tests/abi both start it. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  char path[1100];
  snprintf(path, sizeof path, "%s", argv[0]);
  char* slash = strrchr(path, '/');
  char* backslash = strrchr(path, '\\');
  char* cut = slash > backslash ? slash : backslash;
  if (cut == NULL) return 2;
  char temporary[1200], final[1200];
  *cut = 0;
  snprintf(temporary, sizeof temporary, "%s/launched.tmp", path);
  snprintf(final, sizeof final, "%s/launched.txt", path);
  FILE* file = fopen(temporary, "wb");
  if (file == NULL) return 3;
  fprintf(file, "%d %s", argc, argc > 1 ? argv[1] : "");
  fclose(file);
  remove(final);
  return rename(temporary, final) == 0 ? 0 : 4;
}
