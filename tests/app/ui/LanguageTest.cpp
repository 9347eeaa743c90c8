// Every menu of the main window in Japanese: no item, sub-menu or shortcut-bar text left English;
// and the windows a user opens on the sample project, whose texts the program writes: none left
// English but the names stored in the project.
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/CalcCommands.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/TALVOExp.h"
#include "app/TALVOProject.h"
#include "app/TALVOApp.h"
#include "app/ui/DockTreeWnd.h"
#include "app/ui/MTreeCtrlEx.h"
#include "calculation/InputPowerFolder.h"
#include "experiments/ui/SensorFrame.h"
#include "platform/elements/ElementType.h"
#include "platform/elements/ZuData.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/ui/ProjectTreeModel.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/PromptService.h"
#include "spectral/ZuRpmFunc.h"
#include "support/PromptsShown.h"
#include "support/RoadSteps.h"
#include "app/ui/DockShortcutWnd.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/DlgInputBox.h"
#include "platform/ui/UiTextTranslator.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"
#include "support/WidgetShot.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>

namespace {

// A text that a Japanese user would read as English: letters of a word and no Japanese at all.
// Names of things (ORVEX, HSEA, DAQ, SPL, RPM) may stay as they are.
bool LooksEnglish(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    static const QRegularExpression word(QStringLiteral("[a-z]{3,}"));
    return word.match(text).hasMatch();
}

void CollectEnglish(const QList<QAction*>& actions, const QString& path, QStringList& out)
{
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        const QString where = path + QStringLiteral(" > ") + a->text();
        // The recent files are file names.
        if (a->menu() && a->menu()->objectName() == QStringLiteral("RecentMenu"))
            continue;
        if (LooksEnglish(a->text()))
            out << where;
        if (QMenu* menu = a->menu()) {
            // A menu filled as it opens is walked as it shows. The result sub-menus list the
            // project's results, whose names are data.
            if (!menu->objectName().startsWith(QStringLiteral("ResultPopup")))
                emit menu->aboutToShow();
            CollectEnglish(menu->actions(), where, out);
        }
    }
}

class Language : public ::testing::Test
{
protected:
    void TearDown() override { GetTALVOApp().SetLanguage(LANG_ENGLISH); }
};

} // namespace

TEST_F(Language, EveryMenuAndShortcutButtonIsJapaneseAndBackInEnglish)
{
    CMainFrame frame;
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    ASSERT_GT(TextTranslationCount(), 0u);
    QStringList english;
    CollectEnglish(frame.menuBar()->actions(), QStringLiteral("menu"), english);
    // The tool bars: each button's text and the tip it shows.
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        CollectEnglish(bar->actions(), QStringLiteral("tool bar"), english);
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && LooksEnglish(a->toolTip()))
                english << QStringLiteral("tool bar tip > ") + a->toolTip();
    }
    for (int item = 0; item < static_cast<int>(CDockShortcutWnd::Table().size()); ++item) {
        if (QToolButton* button = frame.ShortcutBar()->Button(item)) {
            if (LooksEnglish(button->text()))
                english << QStringLiteral("shortcut bar > ") + button->text();
            if (QMenu* menu = button->menu())
                CollectEnglish(menu->actions(), QStringLiteral("shortcut bar > ") + button->text(), english);
        }
    }
    EXPECT_TRUE(english.isEmpty()) << "Still English in Japanese (give each a line in "
                                      "resources/lang/orvex_jpn_text.txt):\n"
                                   << english.join(QLatin1Char('\n')).toStdString();
    frame.resize(1100, 700);
    const QStringList faults = GrabAndCheckLayout(frame, QStringLiteral("language"), QStringLiteral("MainFrame"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(UntranslatedTexts(frame).isEmpty()) << UntranslatedTexts(frame).join(QLatin1Char('\n')).toStdString();

    // Back in English, the English texts come back.
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    EXPECT_EQ(frame.menuBar()->actions()[0]->text(), QStringLiteral("&File"));
    QStringList japanese;
    for (QAction* a : frame.menuBar()->actions())
        if (!LooksEnglish(a->text()) && a->text().contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))))
            japanese << a->text();
    EXPECT_TRUE(japanese.isEmpty()) << japanese.join(QLatin1Char('\n')).toStdString();
}

TEST(TextTable, MnemonicsAndEndingsAreLookedPastAndEnglishHasNoTable)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_JAPANESE));
    EXPECT_EQ(TranslateText("Cancel"), "キャンセル");
    EXPECT_EQ(TranslateText("&Cancel"), "キャンセル");
    EXPECT_EQ(TranslateText("Subsystem:"), "サブシステム:");
    EXPECT_EQ(TranslateText("Subsystem"), "サブシステム");
    EXPECT_EQ(TranslateText("Not a text of ours"), "Not a text of ours");
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    EXPECT_EQ(TextTranslationCount(), 0u);
    EXPECT_EQ(TranslateText("Cancel"), "Cancel");

    std::map<std::string, std::string> table;
    std::string error;
    EXPECT_FALSE(ParseTextTable("Cancel\tキャンセル\nCancel\t取消\n", table, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(ParseTextTable("no tab here\n", table, &error));
    EXPECT_FALSE(ParseTextTable("Empty\t\n", table, &error));
    EXPECT_TRUE(ParseTextTable("# comment\n\nA\\tB\tエー\r\n", table, &error)) << error;
    EXPECT_EQ(table.at("A\tB"), "エー");
}

// A column sized for its English heading widens to its Japanese heading instead of cutting it;
// back in English it keeps its width.
TEST(TextTable, ColumnsWidenToTheirTranslatedHeadings)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    QTableWidget table(1, 2);
    table.setHorizontalHeaderLabels({"Serial #", "Serial No."});
    table.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    table.resizeColumnsToContents();
    const int english = table.columnWidth(0);

    ASSERT_TRUE(LoadLanguageStrings(LANG_JAPANESE));
    CUiTextTranslator::Translate(&table);
    const QString heading = table.horizontalHeaderItem(0)->text();
    EXPECT_EQ(heading, "シリアル番号");
    EXPECT_GT(table.columnWidth(0), table.horizontalHeader()->fontMetrics().horizontalAdvance(heading));
    EXPECT_GE(table.columnWidth(0), english);
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
}

// Texts a window took from string ids or from the text table in one language follow a switch to the
// other and back, the program's menus and the open windows alike.
TEST(TextTable, TextsOfTheLanguageLeftFollowASwitch)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    const std::string english = LoadString(IDS_CALC_OPTIONS);
    ASSERT_TRUE(LoadLanguageStrings(LANG_JAPANESE));
    const std::string japanese = LoadString(IDS_CALC_OPTIONS);
    const std::string cancelMore = TranslateText("Cancel...");
    ASSERT_EQ(cancelMore, "キャンセル...");
    ASSERT_NE(english, japanese);
    EXPECT_EQ(TranslateText(english), japanese);
    EXPECT_EQ(TranslateText(japanese), japanese);
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    EXPECT_EQ(TranslateText(japanese), english);
    EXPECT_EQ(TranslateText("キャンセル"), "Cancel");
    EXPECT_EQ(TranslateText(cancelMore), "Cancel...");
    EXPECT_EQ(TranslateText(english), english);
    // Loading the same language again keeps what the windows made before it need.
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    EXPECT_EQ(TranslateText(japanese), english);
    UnloadLanguageStrings();
    EXPECT_EQ(TranslateText(japanese), japanese);
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
}

TEST_F(Language, WindowsMadeInJapaneseFollowALiveSwitchToEnglishAndBack)
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    CMainFrame frame;
    frame.show();
    CDlgInputBox box(LoadString(IDS_RPM_ADD_PROMPT), LoadString(IDS_RPM_ADD_CAPTION), &frame);
    box.show();
    QApplication::processEvents();
    const QString japaneseTitle = box.windowTitle();
    ASSERT_EQ(japaneseTitle.toStdString(), LoadString(IDS_RPM_ADD_CAPTION));

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle().toStdString(), LoadString(IDS_RPM_ADD_CAPTION));
    QStringList japanese;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text().contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))))
            japanese << label->text();
    EXPECT_TRUE(japanese.isEmpty()) << japanese.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frame.menuBar()->actions()[0]->text(), QStringLiteral("&File"));

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle(), japaneseTitle);
}

// A list of names the user gave (a subsystem called "Total") keeps them in every language: the
// program looks the chosen name up by its text.
TEST(TextTable, ListsOfNamesAreLeftAsTheyAre)
{
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
    QWidget window;
    auto* choices = new QComboBox(&window);
    auto* names = new QComboBox(&window);
    names->setProperty(CUiTextTranslator::kDataTexts, true);
    for (QComboBox* combo : {choices, names})
        combo->addItems({"Total", "Roof"});
    ASSERT_TRUE(LoadLanguageStrings(LANG_JAPANESE));
    CUiTextTranslator::Translate(&window);
    EXPECT_EQ(choices->itemText(0).toStdString(), TranslateText("Total"));
    EXPECT_NE(choices->itemText(0), QStringLiteral("Total"));
    EXPECT_EQ(names->itemText(0), QStringLiteral("Total"));
    ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH));
}

namespace {
namespace fs = std::filesystem;

// The texts a user reads in a window: its title, labels, buttons, group titles, the shown item of
// its drop-down lists, the column headings of its tables and lists, and its charts' titles and
// axis labels.
QStringList ShownTexts(QWidget& window)
{
    QStringList out{window.windowTitle()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out << button->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            out << combo->currentText();
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                out << view->model()->headerData(c, Qt::Horizontal).toString();
        else if (auto* chart = qobject_cast<QCustomPlot*>(w)) {
            chart->replot(); // the labels are set in the language loaded as the chart draws
            for (QCPAxisRect* rect : chart->axisRects())
                for (QCPAxis* axis : rect->axes())
                    out << axis->label();
            for (int i = 0; i < chart->plotLayout()->elementCount(); ++i)
                if (auto* title = qobject_cast<QCPTextElement*>(chart->plotLayout()->elementAt(i)))
                    out << title->text().split(QLatin1Char('\n'));
        }
    }
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

// A text that reads as English once the names stored in the project are taken out of it: a word
// of three letters or more. The names of units and of things stay as they are (RPM, Hz, dB, SPL), and
// so do the abbreviations engineers read as they are (SEA, CLF, DLF, ER).
bool EnglishLeft(QString text, const QStringList& storedNames)
{
    for (const QString& name : storedNames)
        text.remove(name);
    static const QRegularExpression kept(
        QStringLiteral("\\b(RPM|SPL|HSEA|SEA|CLFs?|DLFs?|ERs?|DAQ|ORVEX)\\b|\\bEXP(?=\\d)"));
    text.remove(kept);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    return word.match(text).hasMatch();
}

bool JapaneseIn(const QString& text)
{
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    return japanese.match(text).hasMatch();
}

// The sample project opened through File > Open by a user who chose Japanese, with the program's
// translator of window texts at work.
class JapaneseWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
        CUiTextTranslator::Install();
        if (GetTALVOApp().GetTemplateCount() == 0)
            GetTALVOApp().RegisterDocTemplates();
        root = fs::path(dir.path().toStdString());
        if (!road::CopyBuiltSample(root))
            GTEST_SKIP() << "no sample project was built";
        frame = std::make_unique<CMainFrame>();
        road::ShowFrame(*frame);
        CScriptedPrompts prompts;
        prompts.ChooseFile((root / "sample.orv").string());
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->OnCommand(ID_FILE_OPEN));
        ASSERT_NE(frame->GetDocument(), nullptr) << Shown(prompts);
        // The names stored in the project, longest first so that a name inside another goes last.
        std::function<void(const CMElement*)> collect = [&](const CMElement* e) {
            stored << QString::fromStdString(e->GetName());
            for (int i = 0; i < e->GetChildCount(); ++i)
                collect(e->GetChild(i));
        };
        for (int p = 0; p < Container().GetProjectCount(); ++p)
            collect(Container().GetProject(p));
        stored << SubsystemNames();
        stored.removeAll(QString());
        std::sort(stored.begin(), stored.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }
    void TearDown() override
    {
        frame.reset();
        GetTALVOApp().SetLanguage(LANG_ENGLISH);
    }

    CTALVOProject& Container() { return frame->GetDocument()->GetTALVOProject(); }

    // The subsystems' names of every subsystem table in the projects: stored with the tables.
    QStringList SubsystemNames()
    {
        QStringList out;
        std::function<void(const CMElement*)> walk = [&](const CMElement* e) {
            if (auto* zu = dynamic_cast<const CZuData*>(e); zu && zu->GetSubsystemTable())
                for (const std::string& name : zu->GetSubsystemTable()->Names()) {
                    // The measurement names a subsystem by its short name, without the wave type.
                    static const QRegularExpression waveType(QStringLiteral("-[A-Z]?$"));
                    out << QString::fromStdString(name) << QString::fromStdString(name).remove(waveType);
                }
            for (int i = 0; i < e->GetChildCount(); ++i)
                walk(e->GetChild(i));
        };
        for (int p = 0; p < Container().GetProjectCount(); ++p)
            walk(Container().GetProject(p));
        out.removeDuplicates();
        return out;
    }

    // Selects the element in its project's tree.
    void Select(CMElement* element)
    {
        for (int p = 0; p < Container().GetProjectCount(); ++p) {
            frame->TreeWindow()->SetActiveIndex(p);
            CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
            const QModelIndex index = tree ? tree->Model()->IndexOf(element) : QModelIndex();
            if (index.isValid()) {
                tree->setCurrentIndex(index);
                break;
            }
        }
        frame->UpdateCommandUI();
    }

    // Opens the element from the tree as a double-click does; the windows it opened. A subsystem
    // is asked for by the experiment's map: the one offered first is taken.
    QList<QMdiSubWindow*> Open(CMElement* element)
    {
        Select(element);
        const QList<QMdiSubWindow*> before = frame->MdiArea()->subWindowList();
        CScriptedDialogs dialogs;
        dialogs.Then([](CZuDialog& d) { return d.PressOK(); });
        EXPECT_TRUE(frame->IsCommandEnabled(ID_OPEN_SELECTION)) << element->GetName();
        frame->OnCommand(ID_OPEN_SELECTION);
        QList<QMdiSubWindow*> opened;
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (!before.contains(w))
                opened << w;
        for (QMdiSubWindow* w : opened)
            w->resize(820, 560);
        QApplication::processEvents();
        return opened;
    }

    CDAQExperiment* DataSet()
    {
        CDaqProject* daq = Container().GetDaqProject(0);
        auto* experiment = daq ? DynamicDowncast<CTALVOExp>(daq->GetChild(0)) : nullptr;
        return experiment ? DynamicDowncast<CDAQExperiment>(experiment->GetChild(0)) : nullptr;
    }
    CAnalysisProject* Results()
    {
        for (int p = 0; p < Container().GetProjectCount(); ++p)
            if (Container().GetProject(p)->GetName() == sample::kResultsProjectName)
                return DynamicDowncast<CAnalysisProject>(Container().GetProject(p));
        return nullptr;
    }
    // The first element in the projects of that stored name.
    CMElement* Named(const std::string& name)
    {
        std::function<CMElement*(CMElement*)> find = [&](CMElement* e) -> CMElement* {
            if (e->GetName() == name)
                return e;
            for (int i = 0; i < e->GetChildCount(); ++i)
                if (CMElement* found = find(e->GetChild(i)))
                    return found;
            return nullptr;
        };
        for (int p = 0; p < Container().GetProjectCount(); ++p)
            if (CMElement* found = find(Container().GetProject(p)))
                return found;
        return nullptr;
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
    QStringList stored;
};
} // namespace

// Each window a user opens from the sample's tree, in Japanese: the texts the program writes are
// Japanese (the quantity and unit of a map in its title, column heading, chart title and values
// axis; the power-contribution headings), the names stored in the project stay as stored. Switched
// to English with the windows open, they read English again.
TEST_F(JapaneseWindows, WindowsOpenedFromTheTreeWriteTheirTextsInJapanese)
{
    struct Case
    {
        const char* name;
        std::function<CMElement*()> element;
        QStringList japanese; // among the texts shown in Japanese
        QStringList english;  // among them after the switch to English
    };
    const Case cases[] = {
        {"roof-map",
         [&]() -> CMElement* { return DataSet() ? DataSet()->FindRpmFuncByName(sample::kExcited) : nullptr; },
         {QStringLiteral("速度 [dB (基準 1m/s)]"), QStringLiteral("速度 [Roof]"), QStringLiteral("周波数 [Hz]")},
         {QStringLiteral("Velocity [dB (ref=1m/s)]"), QStringLiteral("Velocity [Roof]"), QStringLiteral("Freq. [Hz]")}},
        {"cabin-map",
         [&]() -> CMElement* { return DataSet() ? DataSet()->FindRpmFuncByName(sample::kResponse) : nullptr; },
         {QStringLiteral("音圧 [Front Cabin-R]")},
         {QStringLiteral("Pressure [Front Cabin-R]")}},
        {"input-power",
         [&]() -> CMElement* {
             return Results() ? Results()->GetInputPowerFolder()->FindRpmItem(sample::kExcited) : nullptr;
         },
         {QStringLiteral("入力パワー [dB (基準 1W)]"), QStringLiteral("入力パワー [Roof]")},
         {QStringLiteral("Input Power [dB (ref=1W)]"), QStringLiteral("Input Power [Roof]")}},
        {"power-contributions",
         [&]() -> CMElement* { return road::FirstOfType(Results(), ElementType::PowerContribution); },
         {QStringLiteral("流入元"), QStringLiteral("流入パワー (W)"), QStringLiteral("流出先"),
          QStringLiteral("流出パワー (W)")},
         {QStringLiteral("Flow in from"), QStringLiteral("Inflow Power (W)")}},
        // A measured data set's levels per local point, over the bands at each RPM.
        {"channel-levels",
         [&]() -> CMElement* { return Named("Channel Levels [Roof]"); },
         {QStringLiteral("チャンネルレベル [Roof] - 速度 - DAQ1"), QStringLiteral("速度 [m/s]"),
          QStringLiteral("周波数 [Hz]"), QStringLiteral("チャンネルレベル [Roof], 1000 RPM")},
         {QStringLiteral("Channel Levels [Roof] - Velocity - DAQ1"), QStringLiteral("Velocity [m/s]"),
          QStringLiteral("Freq. [Hz]"), QStringLiteral("Channel Levels [Roof], 1000 RPM")}},
        {"dominant-paths",
         [&]() -> CMElement* { return road::FirstOfType(Results(), ElementType::DominantPath); },
         {QStringLiteral("ステップ 1")},
         {QStringLiteral("Step 1")}},
        // A window over an element the program named is titled by the names the tree shows of it
        // and of the result set it was made from, and by its project.
        {"vibration-level",
         [&]() -> CMElement* { return Named("Vibration Level [Floor]"); },
         {QStringLiteral("振動レベル [Floor] - 結果 #7 - Run-up Results")},
         {QStringLiteral("Vibration Level [Floor] - Result #7 - Run-up Results")}},
        // The experiment's map, averaged over its data sets, beside its measured data.
        {"experiment-map",
         [&]() -> CMElement* { return DataSet() ? DataSet()->GetParent() : nullptr; },
         {QStringLiteral("周波数 [Hz]")},
         {QStringLiteral("Freq. [Hz]")}},
    };
    std::vector<std::pair<const Case*, QList<QMdiSubWindow*>>> open;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMElement* element = c.element();
        ASSERT_NE(element, nullptr);
        const QList<QMdiSubWindow*> windows = Open(element);
        ASSERT_FALSE(windows.isEmpty());
        QStringList texts, english;
        for (QMdiSubWindow* w : windows) {
            texts << ShownTexts(*w->widget());
            english << UntranslatedTexts(*w->widget());
            EXPECT_TRUE(w->grab().save(
                QDir(ShotFolder(QStringLiteral("language")))
                    .filePath(
                        QStringLiteral("%1-%2-jpn.png").arg(QString::fromLatin1(c.name)).arg(windows.indexOf(w)))));
        }
        for (const QString& text : texts)
            if (EnglishLeft(text, stored))
                english << text;
        EXPECT_TRUE(english.isEmpty()) << "still English:\n" << english.join(QLatin1Char('\n')).toStdString();
        for (const QString& expected : c.japanese)
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not among\n"
                                                  << texts.join(QLatin1Char('\n')).toStdString();
        open.emplace_back(&c, windows);
    }

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    for (const auto& [c, windows] : open) {
        SCOPED_TRACE(c->name);
        QStringList texts;
        for (QMdiSubWindow* w : windows)
            texts << ShownTexts(*w->widget());
        for (const QString& text : texts)
            EXPECT_FALSE(JapaneseIn(text)) << text.toStdString();
        for (const QString& expected : c->english)
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not among\n"
                                                  << texts.join(QLatin1Char('\n')).toStdString();
    }
}

// The result sub-menus, the energy ones among them, and the context menu of a result set name
// their commands in Japanese and list the stored result names or say in Japanese that there is
// none; the project window shows the names stored in the project, which stay as stored.
TEST_F(JapaneseWindows, ResultSubMenusAndTreeShowNoEnglishOfTheirOwn)
{
    QStringList english;
    for (int id : {int(CCalcCommands::ID_CALC_SUBSYSTEM_ENERGY), int(CCalcCommands::ID_CALC_ENERGY_RATIO),
                   int(CCalcCommands::ID_CALC_VIBRATION_LEVEL), int(CCalcCommands::ID_CALC_SPL),
                   int(CCalcCommands::ID_SEARCH_DOMINANT_PATH), int(CCalcCommands::ID_CALC_POWER_CONTRIBUTION)}) {
        for (int p = 0; p < Container().GetProjectCount(); ++p) {
            frame->TreeWindow()->SetActiveIndex(p);
            QMenu* popup = frame->ResultPopup(id);
            ASSERT_NE(popup, nullptr) << id;
            if (EnglishLeft(popup->title(), stored))
                english << popup->title();
            emit popup->aboutToShow();
            ASSERT_FALSE(popup->actions().isEmpty()) << id;
            for (QAction* a : popup->actions())
                if (EnglishLeft(a->text(), stored))
                    english << popup->title() + QStringLiteral(" > ") + a->text();
        }
    }
    Select(road::FirstOfType(Results(), ElementType::RpmResultSet));
    if (std::unique_ptr<QMenu> menu{frame->CreateResultContextMenu(frame.get())})
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && EnglishLeft(a->text(), stored))
                english << QStringLiteral("context menu > ") + a->text();
    for (int p = 0; p < Container().GetProjectCount(); ++p) {
        frame->TreeWindow()->SetActiveIndex(p);
        CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
        ASSERT_NE(tree, nullptr);
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
                const QModelIndex index = tree->model()->index(r, 0, parent);
                const auto* element =
                    static_cast<const CMElement*>(index.data(CProjectTreeModel::ElementRole).value<void*>());
                const QString label = index.data().toString();
                if (!element || (label != QString::fromStdString(element->GetName()) && EnglishLeft(label, stored)))
                    english << QStringLiteral("tree > ") + label;
                walk(index);
            }
        };
        walk(QModelIndex());
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('\n')).toStdString();
    frame->TreeWindow()->SetActiveIndex(0);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(ShotFolder(QStringLiteral("language"))).filePath("sample-tree-jpn.png")));
}

namespace {
// The label and tip of every row of every project tree of the frame, with the row's element.
struct TreeRow
{
    const CMElement* element;
    QString label;
    QString tip;
};
std::vector<TreeRow> TreeRows(CMainFrame& frame, int projects)
{
    std::vector<TreeRow> rows;
    for (int p = 0; p < projects; ++p) {
        frame.TreeWindow()->SetActiveIndex(p);
        CMTreeCtrlEx* tree = frame.TreeWindow()->GetActiveTree();
        if (!tree)
            continue;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
                const QModelIndex index = tree->model()->index(r, 0, parent);
                rows.push_back(
                    {static_cast<const CMElement*>(index.data(CProjectTreeModel::ElementRole).value<void*>()),
                     index.data().toString(), index.data(Qt::ToolTipRole).toString()});
                walk(index);
            }
        };
        walk(QModelIndex());
    }
    return rows;
}
} // namespace

// The names the program gave the sample's elements show in Japanese in the project window and in
// the result sub-menus; the names that are data (subsystems, projects, the vehicle model, channel
// records) show as stored, and no element's stored name changes. Back in English every row shows
// its stored name, and in Japanese again the Japanese one.
TEST_F(JapaneseWindows, TreeLabelsOfTheProgramAreJapaneseAndStoredNamesStay)
{
    CMElement* resultSet = road::FirstOfType(Results(), ElementType::RpmResultSet);
    CMElement* hybrid = road::FirstOfType(Container().GetModelProject(), ElementType::HseaModel);
    ASSERT_NE(resultSet, nullptr);
    ASSERT_NE(hybrid, nullptr);
    const auto numberOf = [](const CMElement* e) {
        return QString::fromStdString(e->GetName().substr(e->GetName().rfind('#') + 1));
    };
    const std::pair<std::string, QString> cases[] = {
        {"Channel Levels [Roof]", QStringLiteral("チャンネルレベル [Roof]")},
        {"DataSet1", QStringLiteral("データセット1")},
        {"RPM Signal Data", QStringLiteral("RPM信号データ")},
        {sample::kMeasurementName, QStringLiteral("測定")},
        {"Parameters", QStringLiteral("パラメーター")},
        {"Input Power", QStringLiteral("入力パワー")},
        {"Input Power(Roof-F)", QStringLiteral("入力パワー(Roof-F)")},
        {"Order Levels [Front Cabin-R]", QStringLiteral("次数レベル [Front Cabin-R]")},
        {"Power Contribution [Front Cabin-R]", QStringLiteral("パワー寄与 [Front Cabin-R]")},
        {"Modal Density", QStringLiteral("モード密度")},
        {"Exp. Target ERs", QStringLiteral("実験ターゲットER")},
        // A name inside a name of ours is shown as the tree shows it.
        {"Result [Input Power Data]", QStringLiteral("結果 [入力パワーデータ]")},
        {resultSet->GetName(), QStringLiteral("結果 #") + numberOf(resultSet)},
        {hybrid->GetName(), QStringLiteral("ハイブリッドSEAモデル #") + numberOf(hybrid)},
        // Data: as stored.
        {sample::kExcited, QString::fromLatin1(sample::kExcited)},
        {"Roof:01", QStringLiteral("Roof:01")},
        {"Sample Hatchback", QStringLiteral("Sample Hatchback")},
        {sample::kResultsProjectName, QString::fromLatin1(sample::kResultsProjectName)},
    };
    std::map<const CMElement*, std::string> before;
    const int projects = Container().GetProjectCount();
    for (const TreeRow& row : TreeRows(*frame, projects))
        before[row.element] = row.element->GetName();

    const auto check = [&](bool japanese) -> std::vector<TreeRow> {
        const std::vector<TreeRow> rows = TreeRows(*frame, projects);
        for (const auto& [stored, shown] : cases) {
            SCOPED_TRACE(stored);
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const TreeRow& r) { return r.element->GetName() == stored; });
            EXPECT_NE(row, rows.end());
            if (row == rows.end())
                continue;
            const QString expected = japanese ? shown : QString::fromStdString(stored);
            EXPECT_EQ(row->label, expected);
            EXPECT_EQ(row->tip, expected);
        }
        for (const TreeRow& row : rows)
            EXPECT_EQ(row.element->GetName(), before.at(row.element)) << "a stored name changed";
        return rows;
    };
    const std::vector<TreeRow> rows = check(true);

    // No word of ours left English: what is left once the data's names are taken out. The names of
    // the data are the projects', the model's subsystems' and the vehicle model's.
    QStringList data = SubsystemNames();
    for (int p = 0; p < projects; ++p) {
        data << QString::fromStdString(Container().GetProject(p)->GetName());
        if (CMElement* vehicle = road::FirstOfType(Container().GetProject(p), ElementType::ModelData))
            data << QString::fromStdString(vehicle->GetName());
    }
    std::sort(data.begin(), data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList english;
    for (const TreeRow& row : rows) {
        if (EnglishLeft(row.label, data))
            english << row.label;
    }
    EXPECT_TRUE(english.isEmpty()) << "still English in the tree:\n" << english.join(QLatin1Char('\n')).toStdString();

    // The result sub-menus list the result sets by the names the tree shows.
    frame->TreeWindow()->SetActiveIndex(projects - 1);
    for (int p = 0; p < projects; ++p)
        if (Container().GetProject(p) == Results())
            frame->TreeWindow()->SetActiveIndex(p);
    QMenu* popup = frame->ResultPopup(CCalcCommands::ID_CALC_VIBRATION_LEVEL);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    QStringList listed;
    for (QAction* a : popup->actions())
        listed << a->text();
    EXPECT_TRUE(listed.contains(QStringLiteral("結果 #") + numberOf(resultSet))) << listed.join(',').toStdString();

    // The tree of the DAQ project opened whole, as a user reads it.
    for (int p = 0; p < projects; ++p)
        if (Container().GetProject(p) == Container().GetDaqProject(0)) {
            frame->TreeWindow()->SetActiveIndex(p);
            frame->TreeWindow()->GetActiveTree()->expandAll();
        }
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(ShotFolder(QStringLiteral("language"))).filePath("daq-tree-jpn.png")));

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    for (const TreeRow& row : check(false))
        EXPECT_EQ(row.label.toStdString(), row.element->GetName());
    // The menus were made anew in English.
    popup = frame->ResultPopup(CCalcCommands::ID_CALC_VIBRATION_LEVEL);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    listed.clear();
    for (QAction* a : popup->actions())
        listed << a->text();
    EXPECT_TRUE(listed.contains(QString::fromStdString(resultSet->GetName()))) << listed.join(',').toStdString();
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
    QApplication::processEvents();
    check(true);
}

// A result set's label is edited from the name the tree shows; left as it was, the stored name stays
// (it is not renamed to its Japanese text); a new name typed is stored as typed.
TEST_F(JapaneseWindows, ALabelLeftAsShownKeepsItsStoredName)
{
    CMElement* resultSet = road::FirstOfType(Results(), ElementType::RpmResultSet);
    ASSERT_NE(resultSet, nullptr);
    const std::string stored = resultSet->GetName();
    Select(resultSet);
    CMTreeCtrlEx* tree = frame->TreeWindow()->GetActiveTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex index = tree->Model()->IndexOf(resultSet);
    ASSERT_TRUE(index.flags() & Qt::ItemIsEditable);
    const QString shown = index.data().toString();
    ASSERT_NE(shown.toStdString(), stored);
    frame->GetDocument()->SetModifiedFlag(0);

    const auto editTo = [&](const QString* text) {
        tree->edit(index);
        QApplication::processEvents();
        auto* editor = tree->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return QString();
        const QString started = editor->text();
        if (text)
            editor->setText(*text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return started;
    };
    EXPECT_EQ(editTo(nullptr), shown);
    EXPECT_EQ(resultSet->GetName(), stored);
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    EXPECT_EQ(index.data().toString(), shown);

    const QString typed = QStringLiteral("Run-up A");
    EXPECT_EQ(editTo(&typed), shown);
    EXPECT_EQ(resultSet->GetName(), "Run-up A");
    EXPECT_EQ(index.data().toString(), typed);
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

// The project saved in a Japanese session holds the names an English session writes: its elements
// are written the same, byte for byte.
TEST_F(JapaneseWindows, SavingInJapaneseWritesTheStoredNames)
{
    const auto saveAs = [&](const fs::path& path) {
        CScriptedPrompts prompts;
        prompts.ChooseFile(path.string());
        EXPECT_TRUE(frame->OnCommand(ID_SAVE_PROJECT_AS));
        EXPECT_TRUE(fs::exists(path)) << Shown(prompts);
    };
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    saveAs(root / "japanese.orv");
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    saveAs(root / "english.orv");
    // The history of saves at the end names the two files; all before it is the same.
    const auto elements = [&](const fs::path& path) {
        const std::string all = bytes(path);
        return all.substr(0, all.find("CProjectHistory"));
    };
    const std::string japanese = elements(root / "japanese.orv");
    ASSERT_GT(japanese.size(), 1000u);
    EXPECT_TRUE(japanese == elements(root / "english.orv"));
    for (const char* name : {"Channel Levels [Roof]", "DataSet1", "RPM Signal Data", "Input Power"})
        EXPECT_NE(japanese.find(name), std::string::npos) << name;
}

// View > Sensors... in Japanese: the tool bar's tips and texts, the tabs and the title are
// Japanese, and English again after a switch.
TEST_F(JapaneseWindows, SensorsWindowWritesItsTextsInJapanese)
{
    ASSERT_TRUE(frame->IsCommandEnabled(ID_SENSOR_VIEW));
    ASSERT_TRUE(frame->OnCommand(ID_SENSOR_VIEW));
    CSensorFrame* sensors = CSensorFrame::GetInstance();
    ASSERT_NE(sensors, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(sensors->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->resize(900, 520);
    QApplication::processEvents();
    const auto texts = [&] {
        QStringList out = ShownTexts(*sensors);
        out << sub->windowTitle();
        for (QAction* a : sensors->ToolBar()->actions())
            if (!a->isSeparator())
                out << a->text() << a->toolTip();
        for (QTabWidget* tabs : sensors->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                out << tabs->tabText(i);
        out.removeAll(QString());
        return out;
    };
    QStringList english;
    const QStringList japanese = texts();
    for (const QString& text : japanese)
        if (EnglishLeft(text, {}))
            english << text;
    EXPECT_TRUE(english.isEmpty()) << "still English:\n" << english.join(QLatin1Char('\n')).toStdString();
    for (const QString& expected :
         {QStringLiteral("センサーリストのインポート..."), QStringLiteral("センサーリスト"), QStringLiteral("バンドル"),
          QStringLiteral("グループ"), QStringLiteral("加速度計"), QStringLiteral("センサー")})
        EXPECT_TRUE(japanese.contains(expected)) << expected.toStdString() << " not among\n"
                                                 << japanese.join(QLatin1Char('\n')).toStdString();
    const QStringList faults = GrabAndCheckLayout(*sub, QStringLiteral("language"), QStringLiteral("SensorsJpn"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    const QStringList back = texts();
    for (const QString& text : back)
        EXPECT_FALSE(JapaneseIn(text)) << text.toStdString();
    for (const QString& expected :
         {QStringLiteral("Import Sensor List..."), QStringLiteral("Sensor List"), QStringLiteral("Bundles"),
          QStringLiteral("Groups"), QStringLiteral("Accelerometers"), QStringLiteral("Sensors")})
        EXPECT_TRUE(back.contains(expected)) << expected.toStdString() << " not among\n"
                                             << back.join(QLatin1Char('\n')).toStdString();
}

// The words the program puts around the stored names in the charts and tables of measurements
// and results: the order columns, a result's quantity and unit, the end of a dominant path, the
// pickers over a result, the measurement window's charts and the data check.
#include "acquisition/ui/DlgDaqDataCheck.h"
#include "app/ui/TreePickers.h"
#include "calculation/ui/DlgSelectSubsystem.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "experiments/ExpProject.h"
#include "experiments/RPMSignalData.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "experiments/ui/ExpTreeView.h"
#include "views/ui/DlgSelectSubsystemPair.h"

namespace {
// The texts of ShownTexts, with the curves' names of the legends shown and the texts of the cells
// of the window's tables.
QStringList TextsWithCells(QWidget& window)
{
    QStringList out = ShownTexts(window); // drawn first: the legends are named as the charts draw
    for (QCustomPlot* chart : window.findChildren<QCustomPlot*>())
        if (chart->isVisibleTo(&window) && chart->legend && chart->legend->visible())
            for (int i = 0; i < chart->legend->itemCount(); ++i)
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i)))
                    out << item->plottable()->name();
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (view->isVisibleTo(&window) && view->model())
            for (int r = 0; r < view->model()->rowCount(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    out << view->model()->index(r, c).data().toString();
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

// Each expected text begins one of the texts (a cell goes on with its value).
QStringList Missing(const QStringList& texts, const QStringList& expected)
{
    QStringList missing;
    for (const QString& e : expected)
        if (std::none_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(e); }))
            missing << e;
    return missing;
}

void SaveShot(QWidget& window, const QString& name)
{
    EXPECT_TRUE(window.grab().save(QDir(ShotFolder(QStringLiteral("language"))).filePath(name + ".png")));
}
} // namespace

// The order levels of a measured data set, a result's SPL and its dominant paths, and the hybrid
// model's result with its energy pickers and the energy they make, in Japanese: no English of ours
// around the stored names, the words of ours as the tree and the axes say them; switched to
// English with the windows open, English again.
TEST_F(JapaneseWindows, OrderAndResultWindowsWriteTheirWordsAroundStoredNamesInJapanese)
{
    struct Case
    {
        const char* name;
        QWidget* window;
        QStringList japanese, english; // the start of texts shown
    };
    std::vector<Case> cases;
    const auto open = [&](const char* name, const std::string& element, QStringList japanese, QStringList english) {
        CMElement* e = Named(element);
        ASSERT_NE(e, nullptr) << element;
        const QList<QMdiSubWindow*> windows = Open(e);
        ASSERT_EQ(windows.size(), 1) << element;
        cases.push_back({name, windows[0]->widget(), japanese, english});
    };
    open("order-levels", "Order Levels [Roof]", {"速度 [Roof]", "次数#1", "次数#2", "次数#3", "次数#4"},
         {"Velocity [Roof]", "Order#1", "Order#4"});
    open("result-spl", "SPL [Front Cabin-R-]", {"SPL [Front Cabin-R-] [dB (基準 2E-5Pa)]"},
         {"SPL [Front Cabin-R-] [dB (ref=2E-5Pa)]"});
    open("result-paths", "Dominant Path [Front Cabin-R]", {"(収支差) (", "Roof-F ("}, {"(balance) ("});

    // The hybrid model's result: its pickers, and the energy of the subsystem picked.
    CMElement* result = Named("Result [Input Power Data]");
    ASSERT_NE(result, nullptr);
    Select(result);
    ASSERT_TRUE(frame->OnCommand(CCalcCommands::ID_CALC_ENERGY_RATIO));
    ASSERT_TRUE(frame->OnCommand(CCalcCommands::ID_CALC_SUBSYSTEM_ENERGY));
    QApplication::processEvents();
    CTreePickers* pickers = frame->TreeWindow()->Pickers();
    ASSERT_NE(pickers, nullptr);
    CDlgSelectSubsystem* single = pickers->SinglePicker();
    CDlgSelectSubsystemPair* pair = pickers->PairPicker();
    ASSERT_NE(single, nullptr);
    ASSERT_NE(pair, nullptr);
    cases.push_back({"energy-picker", single, {"結果 [入力パワーデータ]"}, {"Result [Input Power Data]"}});
    cases.push_back({"ratio-picker", pair, {"結果 [入力パワーデータ]"}, {"Result [Input Power Data]"}});
    single->Combo()->setCurrentIndex(single->Combo()->findText(QString::fromLatin1(sample::kExcited)));
    const QList<QMdiSubWindow*> before = frame->MdiArea()->subWindowList();
    {
        CScriptedPrompts prompts;
        single->PressOK();
        QApplication::processEvents();
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    }
    QMdiSubWindow* energy = frame->MdiArea()->activeSubWindow();
    ASSERT_TRUE(energy && !before.contains(energy));
    energy->resize(820, 560);
    QApplication::processEvents();
    cases.push_back({"result-energy", energy->widget(), {"エネルギー [Roof-F] [J]"}, {"Energy [Roof-F] [J]"}});
    // The picker a result command asks on a result set is titled by the set as the tree shows it.
    CMElement* resultSet = road::FirstOfType(Results(), ElementType::RpmResultSet);
    ASSERT_NE(resultSet, nullptr);
    Select(resultSet);
    QString resultCaption;
    {
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            resultCaption = d.windowTitle();
            return d.PressCancel();
        });
        ASSERT_TRUE(frame->OnCommand(CCalcCommands::ID_CALC_VIBRATION_LEVEL));
    }
    const std::string& setName = resultSet->GetName();
    EXPECT_EQ(resultCaption, QStringLiteral("結果 #") + QString::fromStdString(setName.substr(setName.rfind('#') + 1)));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList texts = TextsWithCells(*c.window);
        QStringList english;
        for (const QString& text : texts)
            if (EnglishLeft(text, stored))
                english << text;
        EXPECT_TRUE(english.isEmpty()) << "still English:\n" << english.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Missing(texts, c.japanese).isEmpty())
            << Missing(texts, c.japanese).join(", ").toStdString() << " not among\n"
            << texts.join(QLatin1Char('\n')).toStdString();
        SaveShot(*c.window, QString::fromLatin1(c.name) + QStringLiteral("-jpn"));
    }

    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList texts = TextsWithCells(*c.window);
        for (const QString& text : texts)
            EXPECT_FALSE(JapaneseIn(text)) << text.toStdString();
        EXPECT_TRUE(Missing(texts, c.english).isEmpty())
            << Missing(texts, c.english).join(", ").toStdString() << " not among\n"
            << texts.join(QLatin1Char('\n')).toStdString();
        SaveShot(*c.window, QString::fromLatin1(c.name) + QStringLiteral("-eng"));
    }
}

// The measurement window over the sample's data set in Japanese: its charts of a channel (time
// signal, spectrum), of the pulses and of the data set's channels (peak value, integral), and the
// data check with its advice, which names the button as the window shows it. Each switched to
// English and back with the window open.
TEST_F(JapaneseWindows, MeasurementWindowAndDataCheckWriteTheirWordsAroundStoredNamesInJapanese)
{
    const size_t frames = CExpFrame::OpenFrames().size();
    ASSERT_FALSE(Open(DataSet()).isEmpty());
    ASSERT_EQ(CExpFrame::OpenFrames().size(), frames + 1);
    CExpFrame* window = CExpFrame::OpenFrames().back();
    CExpProject* project = window->GetDocument()->GetProject();
    ASSERT_NE(project, nullptr);
    CExcitation* roof = project->FindExcitation(sample::kExcited);
    ASSERT_TRUE(roof && roof->GetChildCount() > 0);
    auto* roofSet = ElementCast<CExpDataSet>(roof->GetChild(0));
    ASSERT_NE(roofSet, nullptr);
    CMElement* channel = roofSet->FindByLocalPoint(0);
    auto* signal = road::FirstChild<CRPMSignalData>(*project);
    ASSERT_TRUE(signal && signal->GetChildCount() > 0 && signal->GetChild(0)->GetChildCount() > 0);
    CMElement* pulses = signal->GetChild(0)->GetChild(0);
    ASSERT_NE(channel, nullptr);
    // The window's title is the measurement file's path: data.
    QStringList data = stored;
    data.prepend(window->windowTitle());

    const auto check = [&](QWidget& shown, const char* name, const QStringList& japanese, const QStringList& english) {
        SCOPED_TRACE(name);
        QStringList texts = TextsWithCells(shown);
        QStringList left;
        for (const QString& text : texts)
            if (EnglishLeft(text, data))
                left << text;
        EXPECT_TRUE(left.isEmpty()) << "still English:\n" << left.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Missing(texts, japanese).isEmpty())
            << Missing(texts, japanese).join(", ").toStdString() << " not among\n"
            << texts.join(QLatin1Char('\n')).toStdString();
        SaveShot(shown, QStringLiteral("measurement-%1-jpn").arg(QString::fromLatin1(name)));

        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
        QApplication::processEvents();
        texts = TextsWithCells(shown);
        for (const QString& text : texts)
            EXPECT_FALSE(JapaneseIn(text)) << text.toStdString();
        EXPECT_TRUE(Missing(texts, english).isEmpty())
            << Missing(texts, english).join(", ").toStdString() << " not among\n"
            << texts.join(QLatin1Char('\n')).toStdString();
        SaveShot(shown, QStringLiteral("measurement-%1-eng").arg(QString::fromLatin1(name)));
        ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_JAPANESE));
        QApplication::processEvents();
    };

    struct Case
    {
        const char* name;
        CMElement* element;
        int mode;
        QStringList japanese, english;
    };
    const Case cases[] = {
        {"time", channel, CExpFrame::ID_CHANNEL_TIME, {"Roof:01 (時間領域)"}, {"Roof:01 (Time Domain)"}},
        {"spectrum", channel, CExpFrame::ID_CHANNEL_FREQ, {"Roof:01 (周波数領域)"}, {"Roof:01 (Freq. Domain)"}},
        {"pulses", pulses, CExpFrame::ID_SIGNAL_PULSE, {"RPM (パルス)", "電圧  mV"}, {"RPM (Pulse)", "Voltage  mV"}},
        {"peaks", roofSet, CExpFrame::ID_DIAG_VALUE, {"最大値, m/s2"}, {"Max Value, m/s2"}},
        {"integrals", roofSet, CExpFrame::ID_DIAG_INTEGRAL, {"積分値, (m/s2)^2 s"}, {"Int. Value, (m/s2)^2 s"}},
    };
    for (const Case& c : cases) {
        // Chosen in the window's tree, then the chart's mode button.
        window->TreeView()->SelectElement(c.element);
        window->GetDocument()->UpdateAllViews(window->TreeView(), CExpDoc::kHintSelect, c.element);
        window->UpdateCommandUI();
        ASSERT_TRUE(window->IsCommandEnabled(c.mode)) << c.name;
        ASSERT_TRUE(window->OnCommand(c.mode)) << c.name;
        QApplication::processEvents();
        check(*window, c.name, c.japanese, c.english);
    }

    // The data check: the sample's run reached the top of the input range.
    ASSERT_TRUE(window->OnCommand(CExpTreeView::ID_DATA_CHECK));
    CDlgDaqDataCheck* dataCheck = CDlgDaqDataCheck::GetInstance();
    ASSERT_NE(dataCheck, nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(dataCheck->Advice()->isHidden());
    QAction* gain = window->Action(CExpTreeView::ID_GAIN_SETTING);
    ASSERT_NE(gain, nullptr);
    const auto button = [gain] { return gain->text().remove(QLatin1Char('&')); };
    EXPECT_TRUE(dataCheck->Advice()->text().contains(QStringLiteral("「") + button() + QStringLiteral("」")))
        << button().toStdString() << " not named in\n"
        << dataCheck->Advice()->text().toStdString();
    check(*dataCheck, "data-check",
          {"ソース LP#", "反復番号", "1: 入力レンジ到達    2: オーバーロード    ?: 入力レンジ不明"},
          {"Src LP#", "Repeat#", "1: input range reached    2: overload    ?: input range unknown"});
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    EXPECT_TRUE(dataCheck->Advice()->text().contains(QStringLiteral("Run ") + button() + QStringLiteral(" in")))
        << dataCheck->Advice()->text().toStdString();
    CDlgDaqDataCheck::DestroyInstance();
}

// ---- Texts the program composes around numbers and names, the about box, the file choosers'
// filter names and the reasons given for refused files, in the language chosen ----
#include "app/ui/AboutDlg.h"
#include "app/ui/DlgNewModel.h"
#include "experiments/ui/SensorBundleView.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/DlgExpPlanMap.h"
#include "planning/ui/DlgRegQMXBlix.h"
#include "planning/ui/PlanningCommands.h"
#include "platform/ui/EditFlexGrid.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/FlexGridModel.h"

#include <sys/stat.h>

namespace {
// The texts of a flex grid as drawn: column headings, row headings and cells.
QStringList GridTexts(const CFlexGridModel& grid)
{
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c)
        out << grid.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < grid.rowCount(); ++r) {
        out << grid.headerData(r, Qt::Vertical).toString();
        for (int c = 0; c < grid.columnCount(); ++c)
            out << grid.data(grid.index(r, c)).toString();
    }
    out.removeAll(QString());
    return out;
}

// "<word> 1" to "<word> <last>".
QStringList Numbered(const QString& word, int last)
{
    QStringList out;
    for (int i = 1; i <= last; ++i)
        out << QStringLiteral("%1 %2").arg(word).arg(i);
    return out;
}

// What a window shows in each language: texts that must be among the ones it shows, and the names
// of things (makers, units) in them that stay as they are.
struct LanguageTexts
{
    QStringList japanese, english, names;
};

// The texts in the language loaded: the expected ones among them, none of the other language.
void ExpectShownIn(bool japanese, const QStringList& texts, const LanguageTexts& shown, const QStringList& stored)
{
    for (const QString& expected : japanese ? shown.japanese : shown.english)
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not among\n"
                                              << texts.join('\n').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(japanese ? EnglishLeft(text, shown.names + stored) : JapaneseIn(text)) << text.toStdString();
}

void SwitchTo(uint32_t language)
{
    ASSERT_TRUE(GetTALVOApp().SetLanguage(language));
    QApplication::processEvents();
}

void ShowAndSaveShot(QWidget& window, const QString& name)
{
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(
        window.grab().save(QDir(ShotFolder(QStringLiteral("language"))).filePath(name + QStringLiteral(".png"))));
}
} // namespace

// The numbered headings of the sensor bundles, of the unit registration and of the experiment plan
// editor, and the about box, read in Japanese while Japanese is chosen, and in English again after
// a switch with the windows open.
TEST_F(JapaneseWindows, NumberedHeadingsAndTheAboutBoxFollowTheLanguage)
{
    // Windows that stay open: View > Sensors..., its Bundles tab, and Tools > Experiment plans, New.
    // The project is sized for the channels of four slots, as connecting the units sizes it.
    ASSERT_TRUE(frame->OnCommand(ID_SENSOR_VIEW));
    ASSERT_NE(CSensorFrame::GetInstance(), nullptr);
    auto* bundles = CSensorFrame::GetInstance()->findChild<CSensorBundleView*>();
    ASSERT_NE(bundles, nullptr);
    for (QTabWidget* tabs : CSensorFrame::GetInstance()->findChildren<QTabWidget*>())
        if (tabs->indexOf(bundles) >= 0)
            tabs->setCurrentWidget(bundles);
    auto* sensors = qobject_cast<QMdiSubWindow*>(CSensorFrame::GetInstance()->parentWidget());
    ASSERT_NE(sensors, nullptr);
    sensors->resize(1000, 420);
    Container().SetSystemChannelCount(32);
    ASSERT_TRUE(road::Click(*frame, CPlanningCommands::ID_PLAN_LIST));
    ASSERT_NE(CDlgExpPlanList::GetInstance(), nullptr);
    CDlgExpPlanList::GetInstance()->OnNew();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    struct Open
    {
        const char* name;
        QWidget* window;
        std::function<QStringList()> texts;
        LanguageTexts shown;
    };
    const Open open[] = {
        {"SensorBundles",
         sensors,
         [bundles] {
             QStringList out;
             for (int c = 0; c < bundles->Grid()->columnCount(); ++c)
                 out << bundles->Grid()->horizontalHeaderItem(c)->text();
             return out;
         },
         {Numbered(QStringLiteral("センサー"), 8), Numbered(QStringLiteral("Sensor"), 8), {}}},
        {"PlanEditorSlots",
         editor,
         [editor] { return GridTexts(*editor->Grid()->GridModel()); },
         {Numbered(QStringLiteral("スロット"), 4), Numbered(QStringLiteral("Slot"), 4), {QStringLiteral("BLIX")}}},
    };
    for (const Open& o : open) {
        SCOPED_TRACE(o.name);
        ShowAndSaveShot(*o.window, QString::fromLatin1(o.name) + QStringLiteral("-jpn"));
        ExpectShownIn(true, o.texts(), o.shown, stored);
    }

    // Dialogs a command runs modally: each is checked in Japanese, switched to English and back
    // while it is open.
    struct Modal
    {
        int command;
        const char* name;
        std::function<QStringList(CZuDialog&)> texts;
        LanguageTexts shown;
    };
    const Modal modal[] = {
        {CPlanningCommands::ID_REGISTER_UNITS,
         "UnitRegistration",
         [](CZuDialog& d) {
             auto& registration = dynamic_cast<CDlgRegQMXBlix&>(d);
             QStringList out{d.windowTitle()};
             for (int i = 0; i < registration.GroupList()->count(); ++i)
                 out << registration.GroupList()->item(i)->text();
             return out + GridTexts(*registration.Grid()->GridModel());
         },
         {Numbered(QStringLiteral("スロット"), 4) << QStringLiteral("ユニットグループ 0"),
          Numbered(QStringLiteral("Slot"), 4) << QStringLiteral("Unit group 0"),
          {QStringLiteral("BLIX")}}},
        {ID_APP_ABOUT,
         "About",
         [](CZuDialog& d) {
             auto& about = dynamic_cast<CAboutDlg&>(d);
             return QStringList{d.windowTitle(), about.VersionLabel()->text(), about.CopyrightLabel()->text()};
         },
         {{QStringLiteral("ORVEX のバージョン情報"), QStringLiteral("著作権 (C) Velmora. 無断複製・転載を禁じます。")},
          {QStringLiteral("About ORVEX"), QStringLiteral("Copyright (C) Velmora. All rights reserved.")},
          {QStringLiteral("Velmora")}}},
    };
    for (const Modal& m : modal) {
        SCOPED_TRACE(m.name);
        CScriptedDialogs dialogs;
        dialogs.Then([&](CZuDialog& d) {
            ShowAndSaveShot(d, QString::fromLatin1(m.name) + QStringLiteral("-jpn"));
            ExpectShownIn(true, m.texts(d), m.shown, stored);
            SwitchTo(LANG_ENGLISH);
            ShowAndSaveShot(d, QString::fromLatin1(m.name));
            ExpectShownIn(false, m.texts(d), m.shown, stored);
            SwitchTo(LANG_JAPANESE);
            ExpectShownIn(true, m.texts(d), m.shown, stored);
            return d.PressCancel();
        });
        road::Click(*frame, m.command);
        EXPECT_EQ(dialogs.Records().size(), 1u);
    }

    SwitchTo(LANG_ENGLISH);
    for (const Open& o : open) {
        SCOPED_TRACE(o.name);
        ShowAndSaveShot(*o.window, QString::fromLatin1(o.name));
        ExpectShownIn(false, o.texts(), o.shown, stored);
    }
}

// A file refused on a road a user takes says why in the language chosen: the project file cut
// short (File > Open), model data text without its kind line (Import model data) and a project
// saved where no file of ours may be replaced, or into a folder that is a file (File > Save As).
// The program's words are Japanese while Japanese is chosen and English after a switch; the paths
// stay as they are, and so does the open project.
TEST_F(JapaneseWindows, RefusedFilesAreToldWhyInTheLanguageChosen)
{
    const std::string sample = (root / "sample.orv").string();
    std::string bytes;
    {
        std::ifstream in(sample, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 1000u);
    const auto write = [&](const char* name, const std::string& text) {
        const fs::path path = root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    const auto cut = [&](const char* name, size_t keep) { return write(name, bytes.substr(0, keep)); };
    struct Case
    {
        const char* name;
        int command;
        std::function<std::string()> file; // made and chosen in the file chooser
        const char* japanese;              // among what the message says in each language
        const char* english;
    };
    const Case cases[] = {
        {"project cut at a quarter", ID_FILE_OPEN, [&] { return cut("quarter.orv", bytes.size() / 4); },
         "を読み込めませんでした", "could not be read"},
        {"project cut at three quarters", ID_FILE_OPEN, [&] { return cut("most.orv", bytes.size() * 3 / 4); },
         "を読み込めませんでした", "could not be read"},
        {"project without its last byte", ID_FILE_OPEN, [&] { return cut("last.orv", bytes.size() - 1); },
         "途中で終わっています", "Unexpected end of"},
        {"model data without its kind line", ID_IMPORT_MODEL_DATA, [&] { return write("nokind.dmd", "1.0\t2.0\n"); },
         "モデルデータの種類の行がありません", "no model data kind line"},
        {"project saved over a pipe", ID_SAVE_PROJECT_AS,
         [&] {
             const fs::path pipe = root / "pipe.orv";
             if (!fs::exists(pipe)) {
                 EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
             }
             return pipe.string();
         },
         "ファイルではなくパイプです", "it is a pipe, not a file"},
        {"project saved over a read-only file", ID_SAVE_PROJECT_AS,
         [&] {
             const std::string path = write("kept.orv", "kept");
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
             return path;
         },
         "読み取り専用です", "is read-only"},
        {"project saved into a folder that is a file", ID_SAVE_PROJECT_AS,
         [&] { return (fs::path(write("plain.txt", "text")) / "inside.orv").string(); }, "フォルダーではありません",
         "Not a directory"},
    };
    for (const uint32_t language : {LANG_JAPANESE, LANG_ENGLISH}) {
        SwitchTo(language);
        const bool japanese = language == LANG_JAPANESE;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = c.file();
            CScriptedPrompts prompts;
            CScriptedDialogs dialogs;
            // Model data that do not read are told, and another file is asked for: none.
            if (c.command == ID_IMPORT_MODEL_DATA) {
                dialogs.Then(road::ModelFromAFile());
                prompts.ChooseFiles({path}).Answer(IDOK).Cancel();
            } else {
                prompts.ChooseFile(path).Answer(IDOK);
            }
            frame->UpdateCommandUI();
            frame->OnCommand(c.command);
            ASSERT_GE(prompts.Count(), 2u) << Shown(prompts);
            EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
            const std::string told = prompts.Records()[1].text;
            EXPECT_NE(told.find(japanese ? c.japanese : c.english), std::string::npos) << told;
            const QString text = QString::fromStdString(told);
            if (japanese)
                EXPECT_FALSE(
                    EnglishLeft(text, QStringList{QString::fromStdString(path),
                                                  QString::fromStdString(fs::path(path).parent_path().string())} +
                                          stored))
                    << told;
            else
                EXPECT_FALSE(JapaneseIn(text)) << told;
            EXPECT_EQ(frame->GetDocument()->GetPathName(), sample) << "the open project stays";
        }
    }
}

namespace {
// A file chooser's command, with the element selected first (or null), and what the chooser shows
// in each language.
struct ChooserCase
{
    int command;
    const char* select;
    const char* japanese;
    const char* english;
};
} // namespace

// The analysis project's file choosers are titled in the language chosen.
TEST_F(JapaneseWindows, AnalysisProjectChoosersAreTitledInTheLanguageChosen)
{
    const ChooserCase cases[] = {
        {ID_IMPORT_ANALYSIS_PROJECT, nullptr, "解析プロジェクトのインポート", "Import Analysis Project"},
        {ID_EXPORT_ANALYSIS_PROJECT, "Run-up Results", "解析プロジェクトのエクスポート", "Export Analysis Project"},
    };
    for (const uint32_t language : {LANG_JAPANESE, LANG_ENGLISH}) {
        SwitchTo(language);
        for (const ChooserCase& c : cases) {
            SCOPED_TRACE(c.english);
            if (c.select) {
                ASSERT_NE(Named(c.select), nullptr);
                Select(Named(c.select));
            }
            CScriptedPrompts prompts;
            prompts.Cancel();
            frame->UpdateCommandUI();
            ASSERT_TRUE(frame->IsCommandEnabled(c.command));
            frame->OnCommand(c.command);
            ASSERT_EQ(prompts.Count(), 1u) << Shown(prompts);
            EXPECT_NE(prompts.Last().kind, PromptKind::MessageBox);
            EXPECT_EQ(prompts.Last().file.title, language == LANG_JAPANESE ? c.japanese : c.english);
        }
    }
}

// The file choosers name their filters in the language chosen; the patterns stay as written.
TEST_F(JapaneseWindows, FileChoosersNameTheirFiltersInTheLanguageChosen)
{
    const ChooserCase cases[] = {
        {ID_FILE_OPEN, nullptr, "ORVEX プロジェクトファイル (*.orv)|*.orv|すべてのファイル (*.*)|*.*||",
         "ORVEX Project Files (*.orv)|*.orv|All Files (*.*)|*.*||"},
        {ID_SAVE_PROJECT_AS, nullptr, "ORVEX プロジェクトファイル (*.orv)|*.orv|すべてのファイル (*.*)|*.*||",
         "ORVEX Project Files (*.orv)|*.orv|All Files (*.*)|*.*||"},
        {ID_IMPORT_MODEL_DATA, nullptr, "モデルデータファイル (*.dmd;*.txt)|*.dmd;*.txt|すべてのファイル (*.*)|*.*||",
         "Model Data Files (*.dmd;*.txt)|*.dmd;*.txt|All Files (*.*)|*.*||"},
        {ID_DUMP_DATA, "Channel Levels [Roof]", "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||",
         "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    };
    for (const uint32_t language : {LANG_JAPANESE, LANG_ENGLISH}) {
        SwitchTo(language);
        for (const ChooserCase& c : cases) {
            SCOPED_TRACE(c.command);
            if (c.select)
                Select(Named(c.select));
            CScriptedPrompts prompts;
            prompts.Cancel();
            CScriptedDialogs dialogs;
            if (c.command == ID_IMPORT_MODEL_DATA)
                dialogs.Then(road::ModelFromAFile());
            frame->UpdateCommandUI();
            frame->OnCommand(c.command);
            ASSERT_GE(prompts.Count(), 1u) << Shown(prompts);
            EXPECT_EQ(prompts.Records().front().file.filter, language == LANG_JAPANESE ? c.japanese : c.english);
        }
    }
}

// ---- The measurement road's windows: the question before the units are initialised, the new
// measurement's window, the project window's tabs and a data set's context menu ----
#include "acquisition/ui/DlgConfirmInitHardware.h"
#include "experiments/ExpInfo.h"

namespace {
// The mnemonic of a menu text: the letter after its '&' ("Open (&O)": 'O'); 0 without one.
QChar MnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        ++i;
    }
    return QChar();
}
} // namespace

// In Japanese the windows of the measurement road write their own words in Japanese and keep the
// names stored in the project: the question before the units are initialised, the window of a new
// measurement (titled with the name the program gives it), the model project's tab, and a data
// set's context menu, whose items each have a key of their own. Back in English they read English.
TEST_F(JapaneseWindows, TheMeasurementRoadsWindowsAreJapaneseAndTheMenuKeysDiffer)
{
    // Project > Acquisition initialisation's question.
    {
        CDlgConfirmInitHardware question(frame.get());
        question.EnsureInitialized();
        ShowAndSaveShot(question, QStringLiteral("InitialiseUnits-jpn"));
        QStringList left;
        for (const QString& text : ShownTexts(question))
            if (EnglishLeft(text, stored))
                left << text;
        EXPECT_TRUE(left.isEmpty()) << "still English:\n" << left.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(UntranslatedTexts(question).isEmpty())
            << UntranslatedTexts(question).join(QLatin1Char('\n')).toStdString();
    }

    // The window a new measurement opens in, as Measurement by Subsystem's OK opens it.
    auto* measurement = dynamic_cast<CExpDoc*>(frame->OpenDAQSystemView(0));
    ASSERT_TRUE(measurement && measurement->GetFrame());
    CExpInfo info;
    info.SetName(0, sample::kExcited);
    info.SetName(1, sample::kResponse);
    info.SetLabel("Run-up");
    ASSERT_EQ(Container().GetDaqProject(0)->OpenDAQSystemDoc(measurement, {&info}), 1);
    CExpFrame* window = measurement->GetFrame();
    window->resize(900, 560);
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DAQシステム"));
    QStringList left;
    for (const QString& text : TextsWithCells(*window))
        if (EnglishLeft(text, stored))
            left << text;
    EXPECT_TRUE(left.isEmpty()) << "still English:\n" << left.join(QLatin1Char('\n')).toStdString();
    SaveShot(*window, QStringLiteral("new-measurement-jpn"));

    // The project window's tabs: the model project by the name the program gives it.
    QTabWidget* tabs = frame->TreeWindow()->Tabs();
    ASSERT_GT(tabs->count(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("モデル"));
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_FALSE(EnglishLeft(tabs->tabText(i), stored)) << tabs->tabText(i).toStdString();
    SaveShot(*frame->TreeWindow(), QStringLiteral("project-tabs-jpn"));

    // A data set's context menu in the project window: in the language loaded, a key per item.
    const auto checkMenu = [&](bool japanese) {
        Select(DataSet());
        std::unique_ptr<QMenu> menu(frame->CreateTreeContextMenu(frame.get()));
        ASSERT_NE(menu, nullptr);
        std::map<QChar, QStringList> keys;
        QStringList wrong;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (japanese ? LooksEnglish(a->text()) : JapaneseIn(a->text()))
                wrong << a->text();
            if (const QChar key = MnemonicOf(a->text()); !key.isNull())
                keys[key] << a->text();
        }
        EXPECT_GT(keys.size(), 3u);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
        QStringList all;
        for (QAction* a : menu->actions())
            all << a->text();
        for (const auto& [key, items] : keys)
            EXPECT_EQ(items.size(), 1) << "(" << QString(key).toStdString() << ") is the key of "
                                       << items.join(QStringLiteral(", ")).toStdString() << " in\n"
                                       << all.join(QLatin1Char('\n')).toStdString();
        menu->popup(frame->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        SaveShot(*menu, japanese ? QStringLiteral("data-set-menu-jpn") : QStringLiteral("data-set-menu"));
        menu->hide();
    };
    checkMenu(true);

    // Back in English.
    ASSERT_TRUE(GetTALVOApp().SetLanguage(LANG_ENGLISH));
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DAQ System"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Model"));
    checkMenu(false);
    CScriptedPrompts prompts; // the window's questions take their default answers
    window->close();
}
