// Reading of the comma lists kept in the options store (shortcuts, grade
// factors, chosen categories), which are all taken from their end.
#include "framework/number_list.h"
#include <cstdlib>
#include <cstring>
#include <string>

std::vector<int> numbersFromEnd(const char* text) {
  std::vector<int> numbers;
  std::string rest = text ? text : "";
  for (size_t comma; (comma = rest.rfind(',')) != std::string::npos; rest.erase(comma))
    numbers.push_back(atoi(rest.c_str() + comma + 1));
  if (!rest.empty()) numbers.push_back(atoi(rest.c_str()));
  return numbers;
}
