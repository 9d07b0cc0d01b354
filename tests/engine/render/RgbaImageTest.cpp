/*
 * Writes small PNG files into a folder of its own and checks both what is written and what stays
 * untouched beside it. Each test owns a Folder, which starts out empty and is removed with its
 * contents when the test ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/render/RgbaImage.h"

namespace fs = std::filesystem;
using engine::RgbaImage;

namespace {

struct Folder {
    // The process id keeps test programs running at the same time apart. Within one process the
    // path is the same for each Folder, so two must not be alive together.
    fs::path path = fs::temp_directory_path() / ("rgba_image_" + std::to_string(::getpid()));
    Folder() {
        // A former process with the same id may have left files here.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

RgbaImage TwoPixels() {
    return RgbaImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
}

}  // namespace

// A link planted beside the picture under a side file's name must not
// carry the picture's bytes into another file, and no side file stays.
TEST(WritePng, ALinkPlantedBesideThePictureIsNotFollowed) {
    Folder dir;
    const fs::path png = dir.path / "shot.png";
    const fs::path victim = dir.path / "prefs.json";
    // The temporary stream is closed at the end of this statement, so "{}" is on disk before the
    // picture is written.
    std::ofstream(victim) << "{}";
    fs::create_symlink(victim, dir.path / "shot.png.part");
    fs::create_symlink(victim, engine::TemporaryPathFor(png));

    std::string error;
    ASSERT_TRUE(engine::WritePng(png.string(), TwoPixels(), error)) << error;
    EXPECT_EQ(Contents(victim), "{}");
    EXPECT_FALSE(fs::is_symlink(png));
    RgbaImage back;
    ASSERT_TRUE(engine::ReadImage(png.string(), back, error)) << error;
    EXPECT_EQ(back.rgba, TwoPixels().rgba);

    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    // Three entries existed before the write and the picture adds a fourth, so the link under the
    // TemporaryPathFor name must be gone while "shot.png.part" stays.
    EXPECT_EQ(entries, 3) << "the picture, the victim and the planted link; no side file";
}

TEST(WritePng, AnEmptyPictureIsRefusedAndWritesNothing) {
    Folder dir;
    const fs::path png = dir.path / "shot.png";
    std::string error;
    EXPECT_FALSE(engine::WritePng(png.string(), RgbaImage{}, error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(png));
}
