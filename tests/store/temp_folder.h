/*
 * Test-only file helpers. TempFolder creates a uniquely named parent under the temporary directory
 * with the requested leaf inside it, and on destruction removes that parent with everything in it.
 * readFile and writeFile move whole files as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

// A fresh folder below the system's temporary folder, removed with its content.
class TempFolder {
public:
    explicit TempFolder(const std::string& leaf = "out")
    {
        std::random_device random;
        // Two random_device draws name the parent, and the caller's leaf, which may be non-ASCII,
        // goes below it.
        path_ = std::filesystem::temp_directory_path() /
                ("glimmet-ig-" + std::to_string(random()) + "-" + std::to_string(random())) / leaf;
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Removing the parent rather than path_ also deletes the random folder. Errors go to an
        // ignored code, so the destructor does not throw.
        std::filesystem::remove_all(path_.parent_path(), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}
