// Every input kept from fuzzing (fuzz/regressions/) and every seed goes
// through the same reader-and-writer steps as the fuzz targets, under the
// sanitizers of the test build.
#include "fuzz/fuzz_readers.h"
#include "file_fixture.h"
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> inputs_of(const std::string& target) {
    std::vector<std::string> out;
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = fs::path(TESSAVORAN_SOURCE_DIR) / "fuzz" / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) out.push_back(entry.path().string());
    }
    return out;
}

class FuzzRegressions : public FileTest {
protected:
    template <class Reader>
    void run_all(const std::string& target, Reader reader) {
        std::vector<std::string> inputs = inputs_of(target);
        EXPECT_FALSE(inputs.empty());
        for (auto& path : inputs) {
            SCOPED_TRACE(path);
            capture_log([&] { reader(path); });
        }
    }
};

TEST_F(FuzzRegressions, Bin) { run_all("bin", fuzz_read_bin); }
TEST_F(FuzzRegressions, Xml) { run_all("xml", fuzz_read_xml); }
TEST_F(FuzzRegressions, Queue) { run_all("queue", fuzz_read_queue); }

}  // namespace
