// Reading the figures that the system keeps of a process or an interface in its text files.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

/// The number after the first word of the file that is `key`, such as "VmRSS:" in
/// /proc/PID/status; 0 if there is none.
inline double file_value(const std::string& path, std::string_view key) {
    std::ifstream file(path);
    std::string word;
    while (file >> word && word != key) {
    }
    double value = 0.0;
    file >> value;
    return value;
}
