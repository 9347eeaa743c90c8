// The program as an automation server on a private bus: the sample project walked with gdbus (an
// independent client) and with our own dispatch helpers.
#include "support/GdbusCall.h"

#include "../NewerProjectFile.h"

#include "acquisition/DAQIO.h"
#include "app/AnalysisProject.h"
#include "calculation/InputPowerFolder.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/StdioFile.h"
#include "app/DAQExperiment.h"
#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVOExp.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "platform/elements/ZuData.h"
#include "app/automation/AppProxy.h"
#include "app/automation/AutoExcitation.h"
#include "app/automation/AutoRPMOptions.h"
#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationService.h"
#include "app/automation/ObjectModel.h"
#include "experiments/AveExpData.h"
#include "experiments/Excitation.h"
#include "experiments/ExpData.h"
#include "experiments/ExpDataSet.h"
#include "models/ASEAModelData.h"
#include "models/HSEAModelData.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchException.h"
#include "platform/win/PromptService.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuRpmFunc.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Lets gtest print a QString in failure messages as its UTF-8 text; gtest picks this overload by
// lookup on the argument's type wherever a QString comparison fails.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {
// Reads the whole file into a string. A path that cannot be opened gives an empty string, because
// nothing is streamed from an unopened buffer.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own copy of the built sample and a server registered under the application
// name. Call then reaches it through gdbus as an outside process. Tests may overwrite, link or
// save the copy freely, because the built sample is never touched.
class ServedSample : public ::testing::Test
{
protected:
    // The copy is in place before the service registers, so the first OpenProjectFile a test sends
    // already finds the file.
    void SetUp() override
    {
        const fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples" / "sample.orv";
        ASSERT_TRUE(fs::exists(built)) << built;
        ASSERT_TRUE(m_dir.isValid());
        // The extra "car" folder gives the project a folder of its own inside the temporary root.
        // Tests put pipes, sockets and links beside the file, and one test lists the whole root
        // before and after a call.
        m_file = fs::path(m_dir.path().toStdString()) / "car" / "sample.orv";
        fs::create_directories(m_file.parent_path());
        fs::copy_file(built, m_file);
        // The measured data sets' samples are in their measurement files beside it.
        fs::copy(built.parent_path() / "DAQ", m_file.parent_path() / "DAQ", fs::copy_options::recursive);
        // RegisterAppActiveObject must succeed before any Call; otherwise gdbus finds no
        // ORVEX.Application name to talk to.
        m_service = std::make_unique<CAutomationService>(m_host, false);
        ASSERT_TRUE(m_service->RegisterAppActiveObject());
    }
    // The service is dropped before the host closes its documents, the reverse of the order SetUp
    // builds them in.
    void TearDown() override
    {
        m_service.reset();
        m_host.CloseAllDocuments();
    }

    // Calls a member with gdbus; the answer text, or the error text when the call failed.
    // properties: a member of the standard property interface.
    QString Call(const QString& path, const QString& member, const QStringList& args = {}, bool put = false,
                 bool properties = false)
    {
        // properties wins over put. For example, Call(p, "Get", ..., false, true) sends
        // org.freedesktop.DBus.Properties.Get, and Call(p, "RpmSMA", {"1"}, true) sends
        // ORVEX.AutomationPut.RpmSMA.
        const QString iface = properties ? QStringLiteral("org.freedesktop.DBus.Properties.")
                              : put      ? QStringLiteral("ORVEX.AutomationPut.")
                                         : QStringLiteral("ORVEX.Automation.");
        // gdbus exits non-zero whenever the call came back as an error or could not be sent, so
        // the exit code alone picks which text is returned.
        const GdbusResult r = GdbusCall(QStringLiteral("ORVEX.Application"), path, iface + member, args);
        // The "ERROR " prefix lets tests spot any failure with startsWith. The server's own error
        // text, such as "Error 3 (argument 1)", is still there to match with contains.
        return r.exitCode == 0 ? r.out : QStringLiteral("ERROR ") + r.err;
    }
    // The object path in an answer "(objectpath '/Objects/3',)".
    static QString PathOf(const QString& answer)
    {
        // The capture is the text between the quotes. "(objectpath '/Objects/3',)" gives
        // "/Objects/3", and the null answer "(objectpath '/',)" gives "/", which is not empty.
        // Checks for a real object therefore compare against "/" as well.
        const auto m = QRegularExpression(QStringLiteral("objectpath '([^']*)'")).match(answer);
        // An error answer has no object path, so the result is empty and ASSERT_FALSE(isEmpty())
        // stops the test there.
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // Opens the test's copy through /Application and returns the document's object path. A failed
    // open is recorded by the EXPECT, and the path returned is then whatever ProjectFile answers.
    QString Open()
    {
        const QString ok = Call(QStringLiteral("/Application"), QStringLiteral("OpenProjectFile"),
                                {QString::fromStdString(m_file.string())});
        // gdbus prints a one-value reply as a tuple, so a boolean true reads "(true,)".
        EXPECT_EQ(ok, QStringLiteral("(true,)"));
        return PathOf(Call(QStringLiteral("/Application"), QStringLiteral("ProjectFile")));
    }

    // Members are destroyed in reverse order: m_service, then m_host, then m_file, and m_dir last.
    // The temporary folder is removed only after nothing can still write into it.
    QTemporaryDir m_dir;
    fs::path m_file;
    // The host is declared before the service that is built over it, so the service always goes
    // first, even when TearDown did not run.
    CWindowlessAutomationHost m_host;
    std::unique_ptr<CAutomationService> m_service;
};
} // namespace

// Walks from the application object down to a single channel record using gdbus only, checking the
// answers and error texts on the way.
TEST_F(ServedSample, GdbusOpensTheProjectAndWalksToAChannelRecord)
{
    // Before any open, ProjectFile answers the null path "/" rather than an error.
    EXPECT_EQ(Call(QStringLiteral("/Application"), QStringLiteral("ProjectFile")), QStringLiteral("(objectpath '/',)"))
        << "nothing before a project is open";
    // "''" is gdbus's text for the empty string. An empty path answers false, whereas the open
    // test further down expects errors for paths that name no project file.
    EXPECT_EQ(Call(QStringLiteral("/Application"), QStringLiteral("OpenProjectFile"), {QStringLiteral("''")}),
              QStringLiteral("(false,)"));
    // The windowless host is never shown, so IsVisible is false.
    EXPECT_EQ(Call(QStringLiteral("/Application"), QStringLiteral("IsVisible")), QStringLiteral("(false,)"));
    // The Version property is the exact text of AutomationVersionText, quoted as a gdbus string.
    EXPECT_EQ(Call(QStringLiteral("/Application"), QStringLiteral("Version")),
              QStringLiteral("('%1',)").arg(QString::fromStdString(AutomationVersionText())));
    // Only the leading part of the version text is fixed, so the build part may change without
    // breaking the exact-match check above it.
    EXPECT_TRUE(QString::fromStdString(AutomationVersionText()).startsWith(QStringLiteral("1.0.0 build(")));

    // From here the document path is reused for every document member.
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    // Model, DAQ project, an empty analysis project and one with results.
    EXPECT_EQ(Call(doc, QStringLiteral("projectcount")), QStringLiteral("(4,)")) << "names in any case";
    EXPECT_EQ(Call(doc, QStringLiteral("FilePathName")),
              QStringLiteral("('%1',)").arg(QString::fromStdString(m_file.string())));
    // Index 1 is the DAQ project. Its name comes back in gdbus string form, "('name',)", which the
    // next step unwraps.
    const QString daqName = Call(doc, QStringLiteral("ProjectName"), {QStringLiteral("1")});
    ASSERT_TRUE(daqName.startsWith(QStringLiteral("('"))) << daqName.toStdString();
    // With four projects the valid indexes are 0 to 3, so index 4 is refused with Error 3 naming
    // argument 1.
    EXPECT_TRUE(Call(doc, QStringLiteral("ProjectName"), {QStringLiteral("4")})
                    .contains(QStringLiteral("Error 3 (argument 1)")));
    // An unknown project name is a NameNotFound error carrying Error 2, unlike the out-of-range
    // Error 3 for an index.
    EXPECT_TRUE(Call(doc, QStringLiteral("DAQProject"), {QStringLiteral("'no such project'")})
                    .contains(QStringLiteral("ORVEX.Automation.Error.NameNotFound: Error 2 (argument 1)")));
    // ProjectCount takes no arguments. The bus layer refuses the extra one as InvalidArgs before
    // any member code runs.
    EXPECT_TRUE(
        Call(doc, QStringLiteral("ProjectCount"), {QStringLiteral("1")}).contains(QStringLiteral("InvalidArgs")));

    // mid(1, size - 3) drops the leading "(" and the trailing ",)" and keeps the quotes. For
    // example "('DAQ',)" (8 characters) becomes "'DAQ'", a ready gdbus string argument.
    const QString daq = PathOf(Call(doc, QStringLiteral("DAQProject"), {daqName.mid(1, daqName.size() - 3)}));
    ASSERT_FALSE(daq.isEmpty());
    // The same project reached by name and by index has one path, so paths stand for objects, not
    // for calls.
    EXPECT_EQ(PathOf(Call(doc, QStringLiteral("Project"), {QStringLiteral("1")})), daq) << "one path per object";
    // The DAQ project's ID equals its index, 1.
    EXPECT_EQ(Call(daq, QStringLiteral("ProjectID")), QStringLiteral("(1,)"));
    // A subsystem with no data set in the DAQ project fails on argument 1. A subsystem that exists
    // with no data set numbered 7 fails on argument 2. Both carry Error 2.
    EXPECT_TRUE(Call(daq, QStringLiteral("GetExpData"), {QStringLiteral("'Floor'"), QStringLiteral("1")})
                    .contains(QStringLiteral("Error 2 (argument 1)")));
    EXPECT_TRUE(Call(daq, QStringLiteral("GetExpData"), {QStringLiteral("'Roof'"), QStringLiteral("7")})
                    .contains(QStringLiteral("Error 2 (argument 2)")));
    // 'Roof' with number 1 names a data set that exists, so a real path comes back.
    EXPECT_FALSE(
        PathOf(Call(daq, QStringLiteral("GetExpData"), {QStringLiteral("'Roof'"), QStringLiteral("1")})).isEmpty());
    // 'one' is a string where the published signature wants an integer. gdbus refuses it on its
    // side, so the server never sees the call.
    EXPECT_TRUE(Call(daq, QStringLiteral("GetExpData"), {QStringLiteral("'Roof'"), QStringLiteral("'one'")})
                    .startsWith(QStringLiteral("ERROR")))
        << "gdbus checks the types the server publishes";

    // OpenDAQRawData reads the data set's measurement file found in the copied DAQ folder. Without
    // that copy in SetUp, this path would be empty.
    const QString measurement =
        PathOf(Call(daq, QStringLiteral("OpenDAQRawData"), {QStringLiteral("'Roof'"), QStringLiteral("1")}));
    ASSERT_FALSE(measurement.isEmpty());
    // Read from the data set's measurement file (no window to read it into here), the measured
    // data list the data set the file holds.
    EXPECT_EQ(Call(measurement, QStringLiteral("GetExpDataCount")), QStringLiteral("(1,)"));
    // "<'x'>" and "<1>" are gdbus variant literals, because this GetExpData takes a variant. A
    // string variant gives Error 5. Index 1 gives Error 3, since with one data set only index 0
    // exists.
    EXPECT_TRUE(Call(measurement, QStringLiteral("GetExpData"), {QStringLiteral("<'x'>")})
                    .contains(QStringLiteral("Error 5 (argument 1)")));
    EXPECT_TRUE(Call(measurement, QStringLiteral("GetExpData"), {QStringLiteral("<1>")})
                    .contains(QStringLiteral("Error 3 (argument 1)")));
    // The argument may be left out entirely, and the call then answers the data set at index 0.
    EXPECT_FALSE(PathOf(Call(measurement, QStringLiteral("GetExpData"))).isEmpty()) << "a missing index means 0";

    // SubsystemData by name gives the excitation that groups this subsystem's data sets.
    const QString excitation = PathOf(Call(measurement, QStringLiteral("SubsystemData"), {QStringLiteral("'Roof'")}));
    ASSERT_FALSE(excitation.isEmpty());
    EXPECT_EQ(Call(excitation, QStringLiteral("SubsystemName")), QStringLiteral("('Roof',)"));
    EXPECT_EQ(Call(excitation, QStringLiteral("ExpDataSetCount")), QStringLiteral("(1,)"));
    // The excitation holds one data set, reached at index 0. Record index 9 in it is then out of
    // range with Error 3.
    const QString set = PathOf(Call(excitation, QStringLiteral("ExpDataSet"), {QStringLiteral("0")}));
    EXPECT_TRUE(
        Call(set, QStringLiteral("ExpData"), {QStringLiteral("9")}).contains(QStringLiteral("Error 3 (argument 1)")));
    // Record 0 is the channel record whose raw samples are exported next.
    const QString record = PathOf(Call(set, QStringLiteral("ExpData"), {QStringLiteral("0")}));
    ASSERT_FALSE(record.isEmpty());

    const fs::path dump = fs::path(m_dir.path().toStdString()) / "record.txt";
    // The record's export takes the path first and a flag second. The size check only shows that
    // something substantial was written.
    EXPECT_EQ(Call(record, QStringLiteral("ExportDAQRawData"),
                   {QString::fromStdString(dump.string()), QStringLiteral("true")}),
              QStringLiteral("(true,)"));
    EXPECT_GT(fs::file_size(dump), 100u);
    const fs::path raw = fs::path(m_dir.path().toStdString()) / "raw.txt";
    // The excitation's export takes the point number first and the path second, the reverse of the
    // record's order.
    EXPECT_EQ(Call(excitation, QStringLiteral("ExportDAQRawData"),
                   {QStringLiteral("0"), QString::fromStdString(raw.string())}),
              QStringLiteral("(true,)"));
    const std::string text = ReadFile(raw);
    // rfind(prefix, 0) == 0 is a starts-with test. The text opens with the channel header, then
    // the sampling frequency in %e form (4096 Hz), then sample 0 and a tab. On failure, the first
    // 80 characters are printed.
    EXPECT_EQ(text.rfind("[Roof - LP#1]\nSampling Freq.\t4.096000e+03\n0\t", 0), 0u) << text.substr(0, 80);
}

// Covers the analysis project's RPM options and exports, then a map of values read both through
// gdbus and through the dispatch helpers of a second connection.
TEST_F(ServedSample, MapsOptionsAndExportsAnswerGdbusAndTheDispatchHelpers)
{
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    // Project 2 is read as an analysis project of type 0 whose ID equals its index.
    const QString analysis = PathOf(Call(doc, QStringLiteral("Project"), {QStringLiteral("2")}));
    EXPECT_EQ(Call(analysis, QStringLiteral("ProjectType")), QStringLiteral("(0,)"));
    EXPECT_EQ(Call(analysis, QStringLiteral("ProjectID")), QStringLiteral("(2,)"));
    // RPMOption hands out the options object of this analysis project.
    const QString rpm = PathOf(Call(analysis, QStringLiteral("RPMOption")));
    // The sample analyses the run-up's RPMs, 1000 to 3750 by 50.
    EXPECT_EQ(Call(rpm, QStringLiteral("Count")), QStringLiteral("(56,)"));
    // (3750 - 1000) / 50 + 1 = 56 entries, so index 55 is the last, 3750, and 56 is refused.
    EXPECT_EQ(Call(rpm, QStringLiteral("RPM"), {QStringLiteral("55")}), QStringLiteral("(3750.0,)"));
    EXPECT_TRUE(
        Call(rpm, QStringLiteral("RPM"), {QStringLiteral("56")}).contains(QStringLiteral("Error 3 (argument 1)")));
    // Order index 0 is refused with Error 3, so this project answers no order at index 0.
    EXPECT_TRUE(Call(analysis, QStringLiteral("Order"), {QStringLiteral("0")})
                    .contains(QStringLiteral("Error 3 (argument 1)")));
    // The export answers false and must not leave even an empty file behind, as the check after it
    // shows.
    const fs::path energy = fs::path(m_dir.path().toStdString()) / "ie.txt";
    EXPECT_EQ(Call(analysis, QStringLiteral("ExportInputPower"),
                   {QString::fromStdString(energy.string()), QStringLiteral("3000.0")}),
              QStringLiteral("(false,)"))
        << "no input-power results yet";
    EXPECT_FALSE(fs::exists(energy));

    // A map of the project: values and smoothed values by RPM row and frequency point.
    CTALVODoc* opened = m_host.GetDocument();
    // The served document path and the host's document are the same object, so elements added to
    // it in-process show up on the bus.
    ASSERT_NE(opened, nullptr);
    const double rpms[] = {2950.0, 3000.0, 3050.0};
    const double freqs[] = {100.0, 200.0};
    // Builds a map of 3 RPM rows by 2 frequency points; the counts follow each array.
    auto map = CZuRpmFunc::NewRpmFunc("Roof", 5, nullptr, "Roof", freqs, 2, rpms, 3);
    ASSERT_NE(map, nullptr);
    // DataValue(r, p) = 1 + r + 10p. So row 1 point 1 is 12, row 2 point 1 is 13, and row 1 point
    // 0 is 2, the values checked below.
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 2; ++p)
            map->DataValue(r, p) = 1.0 + r + 10.0 * p;
    // AddChild takes ownership of the map and returns a plain pointer. It stays usable until the
    // owner deletes the child further down.
    CMElement* owner = opened->GetTALVOProject().GetProject(2);
    CZuRpmFunc* kept = owner->AddChild(std::move(map));
    // ExposeElement hands out a bus path for an element that no member of the model leads to.
    const QString mapPath = QString::fromStdString(ExposeElement(kept));
    // RpmIndex finds the row for 3000, which is row 1 of {2950, 3000, 3050}.
    EXPECT_EQ(Call(mapPath, QStringLiteral("RpmIndex"), {QStringLiteral("3000.0")}), QStringLiteral("(1,)"));
    // Row 1, point 1: 1 + 1 + 10 = 12.
    EXPECT_EQ(Call(mapPath, QStringLiteral("Value"), {QStringLiteral("1"), QStringLiteral("1")}),
              QStringLiteral("(12.0,)"));
    // A negative point is refused as Error 3, naming argument 2.
    EXPECT_TRUE(Call(mapPath, QStringLiteral("Value"), {QStringLiteral("1"), QStringLiteral("-1")})
                    .contains(QStringLiteral("Error 3 (argument 2)")));
    // Setting RpmSMA through the AutomationPut interface returns an empty tuple, and the element's
    // smoothing width follows it.
    EXPECT_EQ(Call(mapPath, QStringLiteral("RpmSMA"), {QStringLiteral("1")}, true), QStringLiteral("()"));
    EXPECT_EQ(kept->GetSmoothingWidth(), 1);
    // The 2.0 matches both the raw value at row 1 point 0 (1 + 1 + 0) and the mean of rows 0 to 2
    // at point 0 ((1 + 2 + 3) / 3).
    EXPECT_EQ(Call(mapPath, QStringLiteral("SMAValue"), {QStringLiteral("1"), QStringLiteral("0")}),
              QStringLiteral("(2.0,)"));

    // A second client (our own helpers) sees the same live objects.
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                           QStringLiteral("second-client"));
    {
        // A second, separately named bus connection reaches the same server through the dispatch
        // helpers.
        CDispatch app(client, "ORVEX.Application", "/Application");
        // A property whose value is an object gives a dispatch on that object's path, the same
        // path gdbus was handed. Both clients therefore share one set of server objects.
        CDispatch d = app.GetPropertyDispatch("ProjectFile");
        EXPECT_EQ(d.GetPath(), doc.toStdString());
        EXPECT_EQ(d.GetPropertyLong("ProjectCount"), 4);
        CDispatch m(client, "ORVEX.Application", mapPath.toStdString());
        // Slot 0 is the row and slot 1 the point. Row 2, point 1 gives 1 + 2 + 10 = 13.
        CDispParams cell(2);
        cell.SetLong(0, 2);
        cell.SetLong(1, 1);
        // The ID is looked up by the lower-case name "value", so dispatch names are also matched
        // regardless of case.
        EXPECT_DOUBLE_EQ(m.GetProperty(m.GetIDOfName("value"), AutoType::Real, &cell).RawReal(), 13.0);
        // The count of three rows is read back as text, "3".
        EXPECT_EQ(m.GetPropertyString("RpmDataCount"), "3");

        // The program deletes the map: its object answers with an error, never a crash.
        owner->DeleteChild(kept);
        // The path outlives the deleted map. A call on it raises the object-gone code instead of
        // reaching freed memory.
        try {
            m.GetPropertyLong("RpmDataCount");
            ADD_FAILURE() << "the map is gone";
        } catch (const CDispatchException& e) {
            EXPECT_EQ(e.GetCode(), kAutoErrObjectGone);
        }
        // Closing the project lets go of everything reached from it.
        app.Call("CloseProjectFile");
        EXPECT_EQ(m_host.GetDocument(), nullptr);
        EXPECT_THROW(d.GetPropertyLong("ProjectCount"), CDispatchException);
    }
    // This copy of the connection is let go before the named connection is disconnected, so no
    // handle to it is left open.
    client = QDBusConnection(QStringLiteral("none"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second-client"));
}

// Covers the model's objects and connections, an RPM map with its rows, averaged energies, the
// measurement file path, and rows going away with their map.
TEST_F(ServedSample, ModelDataConnectionsAveragesAndMeasurementFilesAnswerGdbus)
{
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    CTALVODoc* opened = m_host.GetDocument();
    ASSERT_NE(opened, nullptr);
    CModelProject* model = opened->GetTALVOProject().GetModelProject();
    ASSERT_NE(model, nullptr);
    // The null object path is how the server answers "no such object" without an error.
    const QString nothing = QStringLiteral("(objectpath '/',)");

    // The model's objects: there exactly when the model has them, one path per object, no members.
    const struct
    {
        // The member to call on the document, paired with the in-process object it should stand
        // for.
        const char* member;
        // Used only to compare with nullptr, deciding whether a real path or the null path is
        // expected.
        const void* object;
    } objects[] = {
        {"Subsystems", &model->GetSubsystemTable()},
        {"ASEAModelData", model->GetASEAModelData()},
        {"HSEAModelData", model->GetHSEAModelData()},
    };
    // For each object: the answer is null exactly when the model lacks it, and it is never an
    // error. Asking twice gives the same path. A real object answers no members, so even Name
    // fails.
    for (const auto& o : objects) {
        const QString answer = Call(doc, QString::fromLatin1(o.member));
        EXPECT_EQ(answer == nothing, o.object == nullptr) << o.member << ": " << answer.toStdString();
        EXPECT_FALSE(answer.startsWith(QStringLiteral("ERROR"))) << o.member << ": " << answer.toStdString();
        EXPECT_EQ(Call(doc, QString::fromLatin1(o.member)), answer) << o.member;
        if (o.object) {
            EXPECT_TRUE(Call(PathOf(answer), QStringLiteral("Name")).startsWith(QStringLiteral("ERROR"))) << o.member;
        }
    }
    // GetSubsystemTable returns a reference, so the table always exists and its path must never be
    // the null one.
    EXPECT_NE(Call(doc, QStringLiteral("Subsystems")), nothing);

    // Connections of the model, the wave-type mark of either name ignored.
    const CZuSubsystemTable& table = model->GetSubsystemTable();
    // Every ordered pair i != j is scanned. The first connected pair fills a and b, and the first
    // unconnected pair fills c and d; later hits leave them as they are.
    std::string a, b, c, d; // a connected pair, an unconnected pair
    for (int i = 0; i < table.GetCount(); ++i)
        for (int j = 0; j < table.GetCount(); ++j) {
            if (i == j)
                continue;
            // Returns a non-zero value for a connected pair.
            const bool connected = model->IsSubsystemConnected(table[i], table[j]) != 0;
            std::string& first = connected ? a : c;
            std::string& second = connected ? b : d;
            if (first.empty())
                first = table[i], second = table[j];
        }
    // Both kinds of pair must exist for the cases below to mean anything.
    ASSERT_FALSE(a.empty()) << "the sample model couples its subsystems";
    ASSERT_FALSE(c.empty());
    // Wraps a name in single quotes, gdbus's form for a string argument.
    auto q = [](const std::string& n) { return QStringLiteral("'%1'").arg(QString::fromStdString(n)); };
    const struct
    {
        // The two names to pass to IsConnected, in this order.
        std::string first, second;
        // The exact gdbus answer expected for the pair.
        const char* expected;
    } pairs[] = {
        {a, b, "(true,)"},  {a + "-F", b, "(true,)"},   {a, b + "-", "(true,)"},
        {c, d, "(false,)"}, {a, "no such", "(false,)"}, {"", b, "(false,)"},
    };
    // Suffixes "-F" and a bare "-" on either name still find the connected pair. An unknown or
    // empty name answers false rather than an error.
    for (const auto& p : pairs)
        EXPECT_EQ(Call(doc, QStringLiteral("IsConnected"), {q(p.first), q(p.second)}), QString::fromLatin1(p.expected))
            << p.first << " / " << p.second;

    // A map of the measured data set over three RPM rows on the project's bands.
    auto* daq = ElementCast<CDaqProject>(opened->GetTALVOProject().GetProject(1));
    // Project 1 is the DAQ project, so the cast must succeed.
    ASSERT_NE(daq, nullptr);
    CDAQExperiment* set = nullptr;
    // Searches the DAQ project's experiments and stops at the first one holding data set number 1.
    for (int i = 0; i < daq->GetChildCount() && !set; ++i)
        if (auto* exp = ElementCast<CTALVOExp>(daq->GetChild(i)))
            set = exp->FindDataSetBySerial(1);
    ASSERT_NE(set, nullptr);
    // The map uses the DAQ project's own bands. More than two are needed, because band index 2 is
    // compared below.
    COctaveManagerEx* bands = daq->GetOctaveManager();
    ASSERT_NE(bands, nullptr);
    const int bandCount = bands->GetFreqCount();
    ASSERT_GT(bandCount, 2);
    std::vector<double> freqs;
    for (int k = 0; k < bandCount; ++k)
        freqs.push_back(bands->GetFreq(k));
    const double rpms[] = {2950.0, 3000.0, 3050.0};
    auto made = CZuRpmFunc::NewRpmFunc("Roof", 5, nullptr, "Roof", freqs.data(), bandCount, rpms, 3);
    ASSERT_NE(made, nullptr);
    // Values are 0.1(r + 1) + 0.01k. For example, row 1, band 2 is 0.22, so each row and band
    // differs.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < bandCount; ++k)
            made->DataValue(r, k) = 0.1 * (r + 1) + 0.01 * k;
    // The map now belongs to the data set, so deleting it there at the end also takes its rows.
    CZuRpmFunc* map = set->AddChild(std::move(made));
    const QString mapPath = QString::fromStdString(ExposeElement(map));
    // RpmFunc hands out a row object. Asking again gives the same path, and an RPM that is not
    // exactly a row, 3000.5, gives the null path.
    const QString row = PathOf(Call(mapPath, QStringLiteral("RpmFunc"), {QStringLiteral("3000.0")}));
    EXPECT_FALSE(row.isEmpty());
    EXPECT_NE(row, QStringLiteral("/"));
    EXPECT_EQ(PathOf(Call(mapPath, QStringLiteral("RpmFunc"), {QStringLiteral("3000.0")})), row);
    EXPECT_EQ(Call(mapPath, QStringLiteral("RpmFunc"), {QStringLiteral("3000.5")}), nothing) << "exact RPMs only";

    // Averaged energies: all bands, one band, and the errors naming argument 3.
    const QString daqPath = QString::fromStdString(ExposeElement(daq));
    // "<bandCount>" is one past the last band, so it gives Error 3 on argument 3; a string variant
    // gives Error 5.
    EXPECT_TRUE(Call(daqPath, QStringLiteral("GetAveragedEnergy"),
                     {QStringLiteral("'Roof'"), QStringLiteral("3000"), QStringLiteral("<%1>").arg(bandCount)})
                    .contains(QStringLiteral("Error 3 (argument 3)")));
    EXPECT_TRUE(Call(daqPath, QStringLiteral("GetAveragedEnergy"),
                     {QStringLiteral("'Roof'"), QStringLiteral("3000"), QStringLiteral("<'one'>")})
                    .contains(QStringLiteral("Error 5 (argument 3)")));
    // A dispatch over the test's own session connection, used to compare numbers rather than gdbus
    // text.
    CDispatch client(QDBusConnection::sessionBus(), "ORVEX.Application", daqPath.toStdString());
    // The bus gives what the averaging gives in the program, on the project's bands.
    auto averaged = [&](double rpm) {
        // The expected result is computed in-process with the same averaging class.
        std::vector<double> out;
        CAveExpData average(daq);
        // AverageSubsystemData must return 1 for 'Roof', so the reference vector is a real
        // average.
        EXPECT_EQ(average.AverageSubsystemData("Roof", rpm, out), 1);
        // Pads or cuts to one value per band, the length the bus answer is compared at.
        out.resize(static_cast<size_t>(bandCount), 0.0);
        return out;
    };
    const std::vector<double> at3000 = averaged(3000.0), at3050 = averaged(3050.0);
    // The single-band check below would prove nothing if rows 3000 and 3050 agreed at band 2.
    ASSERT_NE(at3050[2], at3000[2]) << "the rows differ";
    {
        // Two arguments ask for every band. The "-F" mark on the name still matches 'Roof'.
        CDispParams all(2);
        all.SetString(0, "Roof-F");
        all.SetLong(1, 3000);
        const CAutoValue v = client.InvokeVariant("GetAveragedEnergy", &all);
        ASSERT_EQ(v.GetType(), AutoType::RealArray);
        EXPECT_EQ(v.RawArray(), at3000) << "the wave-type mark is ignored";
        // A third argument picks one band and turns the answer from an array into a single real.
        CDispParams one(3);
        one.SetString(0, "Roof");
        one.SetLong(1, 3050);
        one.SetLong(2, 2);
        const CAutoValue single = client.InvokeVariant("GetAveragedEnergy", &one);
        EXPECT_EQ(single.GetType(), AutoType::Real);
        EXPECT_EQ(single.RawReal(), at3050[2]);
        // A subsystem without an experiment answers a full array of zeros, not an error.
        CDispParams nobody(2);
        nobody.SetString(0, "Floor");
        nobody.SetLong(1, 3000);
        EXPECT_EQ(client.InvokeVariant("GetAveragedEnergy", &nobody).RawArray(),
                  std::vector<double>(static_cast<size_t>(bandCount), 0.0))
            << "no experiment of the subsystem: zeros";
    }
    // The order-tracking average of the run's order levels: an object that answers no members of
    // its own; a subsystem without a run answers nothing.
    EXPECT_NE(Call(daqPath, QStringLiteral("GetAveragedResultDataOT"), {QStringLiteral("'Roof'")}), nothing);
    // 'Floor' has no run here, so the null path comes back.
    EXPECT_EQ(Call(daqPath, QStringLiteral("GetAveragedResultDataOT"), {QStringLiteral("'Floor'")}), nothing);
    // A target without experiments answers nothing, and no message box waits for an answer.
    {
        // While this object lives, prompts are recorded, not shown, so a message box cannot block
        // the call. The target is switched to 'Floor' and then put back for the rest of the test.
        CScriptedPrompts prompts;
        CTALVOProject& container = opened->GetTALVOProject();
        const std::string target = container.GetTargetSubsystem();
        container.SetTargetSubsystem("Floor");
        EXPECT_EQ(Call(daqPath, QStringLiteral("GetAveragedResultData"), {QStringLiteral("'Floor'")}), nothing);
        container.SetTargetSubsystem(target);
        // The streamed text is evaluated only when the check fails, that is, only when a prompt
        // was recorded, so Last() then exists.
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    }

    // The data set's measurement file in the work folder of the document.
    const QString setPath =
        PathOf(Call(daqPath, QStringLiteral("GetExpData"), {QStringLiteral("'Roof'"), QStringLiteral("1")}));
    // The data set's file is a .daq file in the document's work folder, and the bus answer must be
    // exactly that path.
    const std::string file = CDAQIO::GetDaqFilePath(set);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(fs::path(file).extension(), ".daq");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(CTALVODoc::GetWorkFolderOf(m_file.string())));
    EXPECT_EQ(Call(setPath, QStringLiteral("DAQFilePath")),
              QStringLiteral("('%1',)").arg(QString::fromStdString(file)));

    // Rows go with their map.
    set->DeleteChild(map);
    // Deleting the map removes its row objects too, so any call on the row path fails.
    EXPECT_TRUE(Call(row, QStringLiteral("x")).startsWith(QStringLiteral("ERROR")));
}

// The bus export must write four header lines followed by exactly what the input-power folder
// exports by itself.
TEST_F(ServedSample, InputPowerExportWritesItsHeaderThenTheFoldersOwnText)
{
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    // The analysis project at index 2 gets an input-power folder holding one map.
    auto* project = ElementCast<CAnalysisProject>(m_host.GetDocument()->GetTALVOProject().GetProject(2));
    ASSERT_NE(project, nullptr);
    // 1000 to 1200 by 100 gives the three RPMs the map's rows use.
    project->GetRPMOptions().SetRange(1000.0f, 1200.0f, 100.0f);
    // The map's points are the project's own bands.
    const std::vector<double> f = project->GetOctaveManager()->GetFreqArray();
    const std::vector<double> rpms = {1000.0, 1100.0, 1200.0};
    CMElementList list;
    auto map =
        CZuRpmFunc::NewRpmFunc("IP Roof", 3, nullptr, "Roof", f.data(), static_cast<int>(f.size()), rpms.data(), 3);
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < map->GetFreqCount(); ++b)
            map->DataValue(r, b) = 1e-3 * (1 + b) * (1 + r);
    // The list takes the raw pointer, handing the map to the folder through AddItems.
    list.Add(map.release());
    CInputPowerFolder* powers = project->AddChild(std::make_unique<CInputPowerFolder>(project));
    powers->AddItems(list);
    const QString analysis = QString::fromStdString(ExposeElement(project));

    // What the folder itself exports after the four header lines.
    CStdioFile own;
    own.OpenMemory(CStdioFile::modeWrite);
    ASSERT_TRUE(powers->ExportText(own, 1100.0, 2, 50.0));
    const std::string data = own.GetMemoryText();
    ASSERT_FALSE(data.empty());

    const fs::path file = fs::path(m_dir.path().toStdString()) / "ip.txt";
    EXPECT_EQ(Call(analysis, QStringLiteral("ExportInputPower"),
                   {QString::fromStdString(file.string()), QStringLiteral("1100.0")}),
              QStringLiteral("(true,)"));
    // Splits off the four header lines; the rest of the file is compared as a whole.
    const std::string text = ReadFile(file);
    std::istringstream lines(text);
    std::string first, second, third, fourth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^#@\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d \\S.* \\[Input Power Data\\]$"))
            .match(QString::fromStdString(first))
            .hasMatch())
        << first;
    EXPECT_EQ(second, "# " + file.string());
    EXPECT_EQ(third, "#");
    EXPECT_EQ(fourth, "#Input Power Data");
    // The min keeps substr's start at 0 when the file is shorter than the data; otherwise substr
    // would throw.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), data.size())), data);
    // The 4 counts the newlines of the header lines, so nothing sits between the header and the
    // folder's text.
    EXPECT_EQ(text.size(), first.size() + second.size() + third.size() + fourth.size() + 4 + data.size());

    // No input-energy results: FALSE, and the input-power file of before stays as it was.
    EXPECT_EQ(Call(analysis, QStringLiteral("ExportInputEnergy"),
                   {QString::fromStdString(file.string()), QStringLiteral("1100.0")}),
              QStringLiteral("(false,)"));
    EXPECT_EQ(ReadFile(file), text);

    // A pipe at the path is no file to replace: FALSE, and the pipe stays.
    const fs::path pipe = fs::path(m_dir.path().toStdString()) / "ip-pipe.txt";
    // A fifo at the target path is refused. symlink_status checks the entry itself, so the fifo
    // must still be there, not replaced by a file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Call(analysis, QStringLiteral("ExportInputPower"),
                   {QString::fromStdString(pipe.string()), QStringLiteral("1100.0")}),
              QStringLiteral("(false,)"));
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
}

// Checks the counting and indexing of RPM options without a bus.
TEST(AutoRPMOptions, CountsOnlyRangesThatRunForwardAndIndexesWithinTheCount)
{
    struct Case
    {
        float start, end, step;
        int count;
    };
    // 1000 to 6000 by 50 gives 5000 / 50 + 1 = 101. Equal ends give 1. 1000 to 1049 gives 49 / 50
    // = 0, plus 1, so 1. A backward range gives 0.
    const Case cases[] = {{1000, 6000, 50, 101}, {1000, 1000, 50, 1}, {1000, 1049, 50, 1}, {6000, 1000, 50, 0}};
    for (const Case& c : cases) {
        CRPMOptions o;
        ASSERT_TRUE(o.SetRange(c.start, c.end, c.step));
        EXPECT_EQ(CAutoRPMOptions::Count(o), c.count) << c.start << " " << c.end;
        // The index equal to the count is always one past the end. With count 0, even index 0
        // throws.
        EXPECT_THROW(CAutoRPMOptions::RpmAt(o, c.count), CDispatchException);
    }
    CRPMOptions list;
    // Mode 1 takes its RPMs from the list instead of a range.
    list.SetMode(1);
    *list.GetRpmList() = {1500.0f, 2500.0f};
    EXPECT_EQ(CAutoRPMOptions::Count(list), 2);
    EXPECT_DOUBLE_EQ(CAutoRPMOptions::RpmAt(list, 1), 2500.0);
    // Mode 7 is neither a range nor a list, and it counts nothing.
    list.SetMode(7);
    EXPECT_EQ(CAutoRPMOptions::Count(list), 0);
}

// Builds two data sets under 'Roof' without a bus. The second lacks point 0 at first, and is then
// fixed so the export succeeds.
TEST(AutoExcitation, ARawExportChecksEveryDataSetFirstAndLeavesNoPartialFile)
{
    CExcitation excitation("Roof", nullptr, -1);
    excitation.SetSubsystemName("Roof");
    for (int s = 0; s < 2; ++s) {
        CExpDataSet* set = excitation.AddChild(std::make_unique<CExpDataSet>("set", nullptr, -1));
        auto record = std::make_unique<CExpData>("ch", nullptr, -1);
        record->SetLocalPointNumber(s == 0 ? 0 : 1); // the second data set lacks point 0
        record->SetSamplingFrequency(100.0f);
        const float samples[] = {0.5f, -0.5f};
        record->SetSamples(samples, 2);
        set->AddChild(std::move(record));
    }
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "raw.txt";
    {
        // The file already holds text, so a failed export can be seen to leave it untouched.
        std::ofstream(path) << "previous";
    }
    try {
        // Point 0 is missing in the second data set. The error is index out of range on argument
        // 1, the point number.
        CAutoExcitation::ExportDAQRawData(excitation, 0, path.string());
        FAIL() << "the second data set has no point 0";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.GetCode(), kAutoErrIndexOutOfRange);
        EXPECT_EQ(e.GetArgument(), 1);
    }
    // Every data set is checked before the file is opened, so the old text survives.
    EXPECT_EQ(ReadFile(path), "previous");

    // Renumbering the second record to point 0 lets every data set supply it.
    excitation.GetDataSet(1)->FindByLocalPoint(1)->SetLocalPointNumber(0);
    ASSERT_TRUE(CAutoExcitation::ExportDAQRawData(excitation, 0, path.string()));
    // One header for point 0 ("LP#1") at 100 Hz, then both data sets' samples in a running index
    // from 0 to 3.
    EXPECT_EQ(ReadFile(path), "[Roof - LP#1]\nSampling Freq.\t1.000000e+02\n0\t5.000000e-01\n1\t-5.000000e-01\n"
                              "2\t5.000000e-01\n3\t-5.000000e-01\n");
    // The folder "no" does not exist, and the export answers false rather than making it.
    EXPECT_FALSE(CAutoExcitation::ExportDAQRawData(excitation, 0,
                                                   (fs::path(dir.path().toStdString()) / "no" / "x.txt").string()));
}

// A save or an export over the bus to a path where something other than a regular file is (a
// pipe, a socket, a folder, a link to a pipe) answers FALSE and leaves it as it was; a link to the
// project file is saved through and stays a link.
TEST_F(ServedSample, SavesAndExportsAnswerFalseForWhatIsNotAFile)
{
    // Puts a pipe, a link to it, a folder and a socket beside the project, then tries both a save
    // and an export on each.
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    const fs::path dir = m_file.parent_path();
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The link target is relative, so it resolves inside the same folder.
    fs::create_symlink("pipe", dir / "to-pipe");
    fs::create_directory(dir / "folder");
    {
        // Binding the socket creates its entry in the folder. The entry stays after close, and
        // that entry is all the cases need.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = (dir / "sock").string();
        // sun_path has a fixed size, and a long temporary path must fit with its terminating NUL,
        // which the memcpy copies too.
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Walks down to the excitation used for the exports.
    const QString daq = PathOf(Call(doc, QStringLiteral("Project"), {QStringLiteral("1")}));
    const QString measurement =
        PathOf(Call(daq, QStringLiteral("OpenDAQRawData"), {QStringLiteral("'Roof'"), QStringLiteral("1")}));
    const QString excitation = PathOf(Call(measurement, QStringLiteral("SubsystemData"), {QStringLiteral("'Roof'")}));
    ASSERT_FALSE(excitation.isEmpty());

    const struct
    {
        const char* name;
        // fs::status follows links, so "to-pipe" is expected to report a fifo.
        fs::file_type kind; // of what the path leads to
    } cases[] = {{"pipe", fs::file_type::fifo},
                 {"to-pipe", fs::file_type::fifo},
                 {"sock", fs::file_type::socket},
                 {"folder", fs::file_type::directory}};
    // After each refused save and export, the path must lead to the same kind of thing as before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString((dir / c.name).string());
        EXPECT_EQ(Call(doc, QStringLiteral("SaveAs"), {path}), QStringLiteral("(false,)"));
        EXPECT_EQ(Call(excitation, QStringLiteral("ExportDAQRawData"), {QStringLiteral("0"), path}),
                  QStringLiteral("(false,)"));
        EXPECT_EQ(fs::status(dir / c.name).type(), c.kind) << "still what it was";
    }
    // The link itself must not have been replaced by a file.
    EXPECT_TRUE(fs::is_symlink(dir / "to-pipe"));
    EXPECT_EQ(Call(doc, QStringLiteral("FilePathName")),
              QStringLiteral("('%1',)").arg(QString::fromStdString(m_file.string())))
        << "the project keeps its file";

    // The same calls through a link to a regular file write the file it points to.
    std::ofstream(m_file) << "stale";
    // The project file was overwritten with "stale" first. A size above 1000 afterwards shows the
    // save went through the link.
    fs::create_symlink("sample.orv", dir / "link.orv");
    std::ofstream(dir / "raw.txt") << "previous";
    fs::create_symlink("raw.txt", dir / "to-raw");
    // Both calls succeed through links to regular files, and the links stay links.
    EXPECT_EQ(Call(doc, QStringLiteral("SaveAs"), {QString::fromStdString((dir / "link.orv").string())}),
              QStringLiteral("(true,)"));
    EXPECT_EQ(Call(excitation, QStringLiteral("ExportDAQRawData"),
                   {QStringLiteral("0"), QString::fromStdString((dir / "to-raw").string())}),
              QStringLiteral("(true,)"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.orv"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-raw"));
    EXPECT_GT(fs::file_size(m_file), 1000u) << "the project was written through the link";
    // The raw text replaced "previous" in the file the link points to.
    EXPECT_EQ(ReadFile(dir / "raw.txt").rfind("[Roof - LP#1]\n", 0), 0u);
}

// A save makes none of the folders of its path: into a folder that is not there it answers FALSE,
// as the exports do, and nothing appears on disk. Into a folder that is there it saves, with the
// work folder beside the file.
TEST_F(ServedSample, SaveAsIntoAFolderThatIsNotThereAnswersFalseAndMakesNothing)
{
    // Walks down to the excitation, then checks that failed saves and exports leave the temporary
    // root exactly as listed before.
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    const QString daq = PathOf(Call(doc, QStringLiteral("Project"), {QStringLiteral("1")}));
    const QString measurement =
        PathOf(Call(daq, QStringLiteral("OpenDAQRawData"), {QStringLiteral("'Roof'"), QStringLiteral("1")}));
    const QString excitation = PathOf(Call(measurement, QStringLiteral("SubsystemData"), {QStringLiteral("'Roof'")}));
    ASSERT_FALSE(excitation.isEmpty());
    const fs::path root(m_dir.path().toStdString());
    // A sorted list of every entry under the temporary root, so any new file or folder anywhere
    // shows up as a difference.
    const auto listing = [&root] {
        std::vector<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(root))
            entries.push_back(e.path().string());
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<std::string> before = listing();

    // Two levels are missing, so neither the save nor the export may create a folder.
    const fs::path missing = root / "new" / "deeper";
    EXPECT_EQ(Call(doc, QStringLiteral("SaveAs"), {QString::fromStdString((missing / "copy.orv").string())}),
              QStringLiteral("(false,)"));
    EXPECT_EQ(Call(excitation, QStringLiteral("ExportDAQRawData"),
                   {QStringLiteral("0"), QString::fromStdString((missing / "raw.txt").string())}),
              QStringLiteral("(false,)"));
    EXPECT_EQ(listing(), before) << "no folder, no file, no work folder";
    // After the refused save the document keeps its original path.
    EXPECT_EQ(Call(doc, QStringLiteral("FilePathName")),
              QStringLiteral("('%1',)").arg(QString::fromStdString(m_file.string())));

    const fs::path elsewhere = root / "elsewhere";
    fs::create_directory(elsewhere);
    const QString copy = QString::fromStdString((elsewhere / "copy.orv").string());
    // Into an existing folder the save succeeds. It writes the file and its work folder and moves
    // the document to the new path.
    EXPECT_EQ(Call(doc, QStringLiteral("SaveAs"), {copy}), QStringLiteral("(true,)"));
    EXPECT_GT(fs::file_size(elsewhere / "copy.orv"), 1000u);
    EXPECT_TRUE(fs::is_directory(CTALVODoc::GetWorkFolderOf((elsewhere / "copy.orv").string())));
    EXPECT_EQ(Call(doc, QStringLiteral("FilePathName")), QStringLiteral("('%1',)").arg(copy));
}

// A path that names no regular file is refused before anything is read, and a file that is no
// project, or one of a newer program, comes back as an error: none waits on a writer or on a
// message box, and the project open before stays open.
TEST_F(ServedSample, OpenProjectFileAnswersWithAnErrorForWhatIsNoProjectFile)
{
    // Prompts are recorded for the whole test, so no refused open can wait on a message box.
    CScriptedPrompts prompts;
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    const fs::path dir = m_file.parent_path();
    // Opening a fifo for reading would wait for a writer, so it must be refused before anything is
    // read.
    const fs::path fifo = dir / "pipe.orv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path junk = dir / "junk.orv";
    std::ofstream(junk, std::ios::binary) << "not a project";
    // The reader stops at the version byte of a newer program's file.
    const fs::path newer = dir / "newer.orv";
    {
        // The bytes of a project file carrying a newer program's version.
        const std::vector<uint8_t> bytes = NewerProjectFile();
        std::ofstream(newer, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const struct
    {
        fs::path path;
        const char* reason;
    } cases[] = {{fifo, "it is a pipe, not a file"},
                 {dir, "it is a folder, not a file"},
                 {junk, "not a project file"},
                 {newer, kNewerProjectFileText}};
    // Every refused open must leave this same document in place.
    CTALVODoc* const open = m_host.GetDocument();
    for (const auto& c : cases) {
        const QString answer = Call(QStringLiteral("/Application"), QStringLiteral("OpenProjectFile"),
                                    {QString::fromStdString(c.path.string())});
        // Each case fails with Error 5 on argument 1 and with its own reason text.
        EXPECT_TRUE(answer.startsWith(QStringLiteral("ERROR"))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QStringLiteral("Error 5 (argument 1)"))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QString::fromUtf8(c.reason))) << answer.toStdString();
        EXPECT_EQ(m_host.GetDocument(), open) << c.path;
    }
    // The real file still opens after all the refusals.
    EXPECT_FALSE(Open().isEmpty());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// A refused open leaves the project that was open as it was, unsaved change and all, and its objects
// keep answering: an empty file, text, random bytes, a project cut short, a file of the system that
// tells no size. The project file itself, opened again, then takes its place.
TEST_F(ServedSample, ARefusedOpenProjectFileKeepsTheOpenProject)
{
    // Checks that a refused open leaves the modified document, the data numbering and every answer
    // as they were.
    CScriptedPrompts prompts;
    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    CTALVODoc* const open = m_host.GetDocument();
    ASSERT_NE(open, nullptr);
    const int projects = open->GetTALVOProject().GetProjectCount();
    // Removing the last project marks the document modified, which an open that replaced it would
    // lose.
    ASSERT_TRUE(open->RemoveProjectAt(projects - 1));
    ASSERT_TRUE(open->IsModified());
    // Data made since the file was read number on from there.
    CZuData::SetCreationCount(CZuData::GetCreationCount() + 7);
    const uint32_t numbering = CZuData::GetCreationCount();
    // The answer expected with one project removed, for example "(3,)" for four projects.
    const QString count = QStringLiteral("(%1,)").arg(projects - 1);
    ASSERT_EQ(Call(doc, QStringLiteral("ProjectCount")), count);

    const std::string bytes = ReadFile(m_file);
    ASSERT_GT(bytes.size(), 1000u);
    // Xorshift with a fixed seed, so the 4096 bytes are the same on every run.
    std::string noise(4096, '\0');
    uint32_t state = 88172645u;
    for (char& c : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    const fs::path dir = m_file.parent_path();
    const struct
    {
        fs::path path;
        std::string content;
        const char* reason;
    } cases[] = {
        {dir / "empty.orv", std::string(), "This file is not a project file."},
        {dir / "notes.txt", "Floor and roof measured on Tuesday.\n", "This file is not a project file."},
        {dir / "noise.orv", noise, "noise.orv"},
        {dir / "cut.orv", bytes.substr(0, bytes.size() * 2 / 3), "cut.orv"},
        {"/proc/version", std::string(), "This file is not a project file."},
    };
    // Files in the project folder are written first. The system file is used as it is and skipped
    // on systems without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        if (c.path.parent_path() == dir)
            std::ofstream(c.path, std::ios::binary) << c.content;
        else if (!fs::exists(c.path))
            continue;
        // The noise file and the truncated file expect their own file name in the message; the
        // others expect the generic text.
        const QString answer = Call(QStringLiteral("/Application"), QStringLiteral("OpenProjectFile"),
                                    {QString::fromStdString(c.path.string())});
        EXPECT_TRUE(answer.contains(QStringLiteral("Error 5 (argument 1)"))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QString::fromUtf8(c.reason))) << answer.toStdString();
        EXPECT_EQ(m_host.GetDocument(), open);
        EXPECT_TRUE(open->IsModified());
        // No data was numbered during the refused read.
        EXPECT_EQ(CZuData::GetCreationCount(), numbering);
        EXPECT_EQ(Call(QStringLiteral("/Application"), QStringLiteral("ProjectFile")),
                  QStringLiteral("(objectpath '%1',)").arg(doc));
        EXPECT_EQ(Call(doc, QStringLiteral("ProjectCount")), count);
        EXPECT_EQ(Call(doc, QStringLiteral("FilePathName")),
                  QStringLiteral("('%1',)").arg(QString::fromStdString(m_file.string())));
    }

    // The real file then opens as a new, unmodified document with every project back.
    const QString reopened = Open();
    ASSERT_FALSE(reopened.isEmpty());
    ASSERT_NE(m_host.GetDocument(), nullptr);
    EXPECT_NE(m_host.GetDocument(), open);
    EXPECT_FALSE(m_host.GetDocument()->IsModified());
    EXPECT_EQ(Call(reopened, QStringLiteral("ProjectCount")), QStringLiteral("(%1,)").arg(projects));
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// Clients find the object model the standard way: every path introspects, "/" lists the
// application object, and the members without arguments are properties as well.
TEST_F(ServedSample, IntrospectionListsPathsMembersAndProperties)
{
    // Checks what standard introspection reports for the application, the document, the analysis
    // project and a map, then reads and sets properties through the standard interface.
    const QString dest = QStringLiteral("ORVEX.Application");
    // Runs gdbus introspection and records any failure, returning the printed description.
    auto introspect = [&](const QString& path) {
        const GdbusResult r = GdbusIntrospect(dest, path);
        EXPECT_EQ(r.exitCode, 0) << path.toStdString() << ": " << r.err.toStdString();
        return r.out;
    };
    // Searches the introspection text for a pattern, anywhere in it.
    auto lists = [](const QString& text, const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
    };
    const QString root = introspect(QStringLiteral("/"));
    // gdbus prints child nodes on their own line, indented by two spaces, so "/" must list
    // Application.
    EXPECT_TRUE(lists(root, R"(\n  node Application \{)")) << root.toStdString();

    const QString app = introspect(QStringLiteral("/Application"));
    // Members appear with their argument names and types. A member without arguments, such as
    // Version, is also listed as a property.
    for (const char* member :
         {R"(interface ORVEX\.Automation \{)", R"(SetVisible\(in\s+b show\);)",
          R"(GetOpenFilename\(in\s+s initialFolder,\s+in\s+s filter,\s+in\s+s title,\s+out s result\);)",
          R"(OpenProjectFile\(in\s+s path,\s+out b result\);)", R"(readonly s Version)", R"(readwrite i ClientHWnd)",
          R"(ClientMessage\(x window,\s+u message,)", R"(interface org\.freedesktop\.DBus\.Properties \{)"})
        EXPECT_TRUE(lists(app, member)) << member << "\n" << app.toStdString();

    const QString doc = Open();
    ASSERT_FALSE(doc.isEmpty());
    const QString docText = introspect(doc);
    for (const char* member : {R"(Project\(in\s+i index,\s+out o result\);)",
                               R"(IsConnected\(in\s+s name1,\s+in\s+s name2,\s+out b result\);)",
                               R"(readonly i ProjectCount = 4;)", R"(readonly s FilePathName)"})
        EXPECT_TRUE(lists(docText, member)) << member << "\n" << docText.toStdString();
    // Project takes an index, so it must not be listed as a property.
    EXPECT_FALSE(lists(docText, R"(readonly \w+ Project )")) << "a member with arguments is no property";
    const QString analysis = PathOf(Call(doc, QStringLiteral("Project"), {QStringLiteral("2")}));
    const QString analysisText = introspect(analysis);
    for (const char* member : {R"(ExportInputEnergy\(in\s+s path,\s+in\s+d rpm,\s+out b result\);)",
                               R"(readonly i ProjectType)", R"(readonly i ProjectID)"})
        EXPECT_TRUE(lists(analysisText, member)) << member << "\n" << analysisText.toStdString();
    // Once objects are handed out, "/" also lists the Objects node.
    EXPECT_TRUE(lists(introspect(QStringLiteral("/")), R"(\n  node Objects \{)"));

    // A property through the standard interface equals the member's answer.
    auto property = [&](const QString& path, const QString& name) {
        return Call(path, QStringLiteral("Get"), {QStringLiteral("ORVEX.Automation"), name}, false, true);
    };
    EXPECT_EQ(property(doc, QStringLiteral("ProjectCount")), QStringLiteral("(<4>,)"));
    EXPECT_EQ(Call(doc, QStringLiteral("ProjectCount")), QStringLiteral("(4,)"));
    EXPECT_EQ(property(doc, QStringLiteral("FilePathName")),
              QStringLiteral("(<'%1'>,)").arg(QString::fromStdString(m_file.string())));
    EXPECT_EQ(property(QStringLiteral("/Application"), QStringLiteral("ProjectFile")),
              QStringLiteral("(<objectpath '%1'>,)").arg(doc));
    // GetAll lists the properties without arguments and leaves Project out.
    const QString all = Call(doc, QStringLiteral("GetAll"), {QStringLiteral("ORVEX.Automation")}, false, true);
    EXPECT_TRUE(all.contains(QStringLiteral("'ProjectCount': <4>"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("'Project':"))) << all.toStdString();

    // Set for a read/write member, refused for a read-only one and for a member with arguments.
    const double rpms[] = {1000.0, 2000.0, 3000.0};
    const double freqs[] = {100.0};
    CMElement* owner = m_host.GetDocument()->GetTALVOProject().GetProject(2);
    CZuRpmFunc* map = owner->AddChild(CZuRpmFunc::NewRpmFunc("Roof", 5, nullptr, "Roof", freqs, 1, rpms, 3));
    const QString mapPath = QString::fromStdString(ExposeElement(map));
    // RpmSMA is read/write and starts at 0 for a new map.
    EXPECT_TRUE(lists(introspect(mapPath), R"(readwrite i RpmSMA = 0;)"));
    // Set through the standard interface changes the same value that the member and Get then read
    // back.
    EXPECT_EQ(Call(mapPath, QStringLiteral("Set"),
                   {QStringLiteral("ORVEX.Automation"), QStringLiteral("RpmSMA"), QStringLiteral("<2>")}, false, true),
              QStringLiteral("()"));
    EXPECT_EQ(Call(mapPath, QStringLiteral("RpmSMA")), QStringLiteral("(2,)"));
    EXPECT_EQ(property(mapPath, QStringLiteral("RpmSMA")), QStringLiteral("(<2>,)"));
    // A read-only property, a member with arguments and an unknown interface are each refused with
    // their own error name.
    EXPECT_TRUE(Call(doc, QStringLiteral("Set"),
                     {QStringLiteral("ORVEX.Automation"), QStringLiteral("ProjectCount"), QStringLiteral("<4>")}, false,
                     true)
                    .contains(QStringLiteral("PropertyReadOnly")));
    EXPECT_TRUE(property(doc, QStringLiteral("Project")).contains(QStringLiteral("UnknownProperty")));
    EXPECT_TRUE(Call(doc, QStringLiteral("Get"), {QStringLiteral("other.Interface"), QStringLiteral("ProjectCount")},
                     false, true)
                    .contains(QStringLiteral("UnknownInterface")));
}
