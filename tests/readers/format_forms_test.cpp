// The pictures of each format that a library reads, in many of their forms
// (colour types, depths, transparency, interlacing), each loaded next to a
// reference that shows the same on black: an 8-bit BMP with exactly its
// colours, a plain RGB PNG of a picture of more, or an 8-bit grey TIFF. Both
// must give the same bitmap.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "picture_fixtures.h"
#include "read_helpers.h"
#include "readers/picture_formats.h"

namespace {

struct Form {
  std::string file;
  std::string reference;
};

std::vector<Form> WriteForms(const std::string& format, const std::filesystem::path& directory) {
  EXPECT_EQ(fixtures::RunPython("import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n",
                                {PM_FORMAT_FIXTURES, format, directory.string()}),
            0);
  std::vector<Form> forms;
  std::ifstream manifest(directory / "manifest.txt");
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream words(line);
    Form form;
    words >> form.file >> form.reference;
    forms.push_back(form);
  }
  return forms;
}

class FormsOfAFormat : public testing::TestWithParam<const char*> {};

TEST_P(FormsOfAFormat, LoadAsTheirReferences) {
  testenv::TempDir dir;
  const std::vector<Form> forms = WriteForms(GetParam(), dir.path());
  ASSERT_FALSE(forms.empty());
  for (const Form& form : forms) {
    SCOPED_TRACE(form.file);
    const auto path = dir.path() / form.file;
    const auto reference = dir.path() / form.reference;
    const PictureKind kind = ChoosePictureKind(path.string().c_str());
    ASSERT_NE(PictureFormatOfKind(kind), nullptr);
    const bool grey = reference.extension() == ".tif";
    EXPECT_EQ(readtest::Read(PictureFormatOfKind(kind)->read, path).outcome, grey ? GreyRamp : OwnPalette);
    readtest::ExpectSameBitmap(readtest::Load(path, kind),
                               readtest::Load(reference, ChoosePictureKind(reference.string().c_str())));
  }
}

// The bytes of a file read in memory, as the clipboard's pictures are, give
// the bitmap the file gives: every form, and its reference of the BMP or
// TIFF row.
TEST_P(FormsOfAFormat, LoadFromMemoryAsFromTheirFiles) {
  testenv::TempDir dir;
  const std::vector<Form> forms = WriteForms(GetParam(), dir.path());
  ASSERT_FALSE(forms.empty());
  for (const Form& form : forms) {
    for (const std::string& file : {form.file, form.reference}) {
      SCOPED_TRACE(file);
      const auto path = dir.path() / file;
      const PictureKind kind = ChoosePictureKind(path.string().c_str());
      readtest::ExpectSameBitmap(readtest::LoadFromMemory(path, kind), readtest::Load(path, kind));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormsOfAFormat, testing::Values("png", "gif", "webp"));

}  // namespace
