// MD5 for the test server's login check, written apart from the client's so
// that a fault in one cannot hide behind the same fault in the other.
#pragma once
#include <string>

// The 16 raw digest bytes of the data.
std::string server_md5(const std::string& data);
