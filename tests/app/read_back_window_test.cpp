// SPDX-License-Identifier: GPL-3.0-or-later
// What Read brings into the window from a virtual radio: an erased radio, a
// radio holding a language the program does not know (which Write must give
// back unchanged), and an image that cannot be taken apart.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdlib>
#include <functional>

#include "audio/voice_package.h"
#include "base/byte_order.h"
#include "editing_fixture.h"
#include "i18n/text_numbers.h"
#include "support/package_fixture.h"

namespace parlo::test {
namespace {

class ReadBackWindowTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        std::filesystem::create_directories(m_devices);
        ::setenv("PARLO_DEVICE_DIR", m_devices.c_str(), 1);
    }
    void TearDown() override {
        m_radio.reset();
        EditingTest::TearDown();
        ::unsetenv("PARLO_DEVICE_DIR");
    }

    // A radio whose flash starts with `package` (erased when empty).
    void StartRadio(const std::vector<std::uint8_t>& package) {
        std::string flash(package.begin(), package.end());
        flash.resize(0x100000, '\xFF');
        WriteFile(m_flash, flash);
        m_radio = std::make_unique<VirtualRadioProcess>(
            m_devices, std::vector<std::string>{"--flash", m_flash.string()});
        ASSERT_TRUE(m_radio->Started());
        ASSERT_TRUE(WaitUntil([&] {
            return static_cast<QComboBox*>(Control(IDC_PORT))->currentText().startsWith("USB");
        }));
    }
    // Read into `image`; the read-back's messages after the "read" one.
    std::vector<std::string> Read(const std::filesystem::path& image) {
        m_prompts->answers.push_back(QString::fromStdString(image.string()));
        Click(IDC_READ);
        EXPECT_TRUE(WaitForIdle());
        std::vector<std::string> texts = Texts();
        EXPECT_FALSE(texts.empty());
        if (!texts.empty()) texts.erase(texts.begin());
        return texts;
    }
    std::string PackVersion() {
        return static_cast<QLineEdit*>(Control(IDC_PACK_VER))->text().toStdString();
    }

    std::filesystem::path m_devices = m_dir / "dev";
    std::filesystem::path m_flash = m_dir / "flash.bin";
    std::unique_ptr<VirtualRadioProcess> m_radio;
};

TEST_F(ReadBackWindowTest, AnErasedRadioHasAnEmptyVersion) {
    CParloDlg& w = Window();
    StartRadio({});
    // Read would replace a changed project: it asks first.
    ChooseLanguage(0);
    m_prompts->saveAnswers.push_back(SaveChoice::Cancel);
    Click(IDC_READ);
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(m_prompts->dialogs.back().kind, "save question");
    EXPECT_EQ(w.Project().m_nLangCount, 1);
    EXPECT_TRUE(Read(m_dir / "image.bin").empty());  // Discard
    EXPECT_EQ(PackVersion(), "");
    EXPECT_EQ(w.Project().m_nLangCount, 0);
}

TEST_F(ReadBackWindowTest, AReadBackErrorNamesTheImage) {
    std::vector<std::uint8_t> broken = OneLanguagePackage(4000);
    PutU32LE(broken, 156, 0xFFFFFF00);  // prompt 1's audio far outside the image
    Window();
    StartRadio(broken);
    const std::vector<std::string> texts = Read(m_dir / "image.bin");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with((m_dir / "image.bin").string() + GetLangString(kTextBadImage)))
        << texts[0];
}

// Read then Write gives the radio back the language it held, under its
// identifier and with its own name, though the program does not know it.
TEST_F(ReadBackWindowTest, AnUnknownLanguageGoesBackAsItCame) {
    std::vector<std::uint8_t> package = OneLanguagePackage(4000);
    PutU32LE(package, 88, 4660);
    const char16_t native[] = u"Klingon";
    for (int i = 0; i < 7; ++i) PutU16LE(package, 340 + 2 * i, native[i]);
    CParloDlg& w = Window();
    StartRadio(package);
    EXPECT_TRUE(Read(m_dir / "image.bin").empty());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Language 4660"}));
    EXPECT_TRUE(w.isWindowModified());  // no project file holds it yet

    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextWriteDone)}));
    const std::string flash = ReadFile(m_flash);
    const std::vector<std::uint8_t> written(flash.begin(), flash.begin() + 4096);
    EXPECT_EQ(GetU32LE(written, 88), 4660u);
    const std::uint32_t nameAt = *GetU32LE(written, 144);
    std::u16string name;
    for (std::uint32_t k = 0; k < *GetU32LE(written, 140); k += 2)
        name.push_back(static_cast<char16_t>(*GetU16LE(written, nameAt + k)));
    EXPECT_EQ(name, u"Klingon");
}

// A radio holding a language twice: the read-back takes it once and says so
// in one message, naming the entries.
TEST_F(ReadBackWindowTest, ALanguageHeldTwiceIsToldAfterTheRead) {
    SizeTable sizes{};
    for (auto& language : sizes) language.fill(200);
    const std::vector<std::uint8_t> audio(2 * kPromptCount * 200, 0x11);
    const auto package =
        AssembleVoicePackage({{"English", 1033, "English"}, {"English", 1033, "English"}},
                             "V1.00.03.002", "T1.00.01", sizes, audio);
    ASSERT_TRUE(package);
    Window();
    StartRadio(*package);
    const auto image = m_dir / "image.bin";
    EXPECT_EQ(Read(image),
              (std::vector<std::string>{image.string() + GetLangString(kTextLanguageRepeated) +
                                        " (English: entries 1 and 2)"}));
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English"}));
}

}  // namespace
}  // namespace parlo::test
