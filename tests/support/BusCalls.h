#pragma once
// The program's objects on the session bus called as another program calls them (gdbus), for the
// road tests that serve the program with ServedOnBus: a member of an object, the object path or
// the number in its answer, the open project's DAQ project, and the averaged map and energy of a
// subsystem there.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

#include "support/GdbusCall.h"

namespace road {

// Calls a member of an object of the program on the bus, as a client calls it; its answer as
// gdbus prints it, "(objectpath '/Objects/3',)" or "(<1.5e-05>,)".
inline QString CallBus(const QString& path, const QString& member, const QStringList& args = {})
{
    const GdbusResult r =
        GdbusCall(QStringLiteral("ORVEX.Application"), path, QStringLiteral("ORVEX.Automation.") + member, args);
    EXPECT_EQ(r.exitCode, 0) << member.toStdString() << ": " << r.err.toStdString();
    return r.out;
}

// The object path an answer names; empty when it names none.
inline QString PathIn(const QString& answer)
{
    return QRegularExpression(QStringLiteral("objectpath '([^']*)'")).match(answer).captured(1);
}

// The number an answer holds, plain or as a variant: "(12,)", "(<1.5e-05>,)", "(<int32 3>,)".
inline double NumberIn(const QString& answer)
{
    const auto m = QRegularExpression(QStringLiteral("^\\(<?(?:[a-z0-9]+ )?([-+.0-9eE]+)>?,\\)")).match(answer);
    EXPECT_TRUE(m.hasMatch()) << answer.toStdString();
    return m.captured(1).toDouble();
}

// The DAQ project at daqIndex among the open project's projects: its object on the bus.
inline QString DaqProjectOnTheBus(int daqIndex)
{
    const QString doc = PathIn(CallBus(QStringLiteral("/Application"), QStringLiteral("ProjectFile")));
    EXPECT_FALSE(doc.isEmpty()) << "the open project on the bus";
    return PathIn(CallBus(doc, QStringLiteral("Project"), {QString::number(daqIndex)}));
}

// The DAQ project's GetAveragedResultData of a subsystem: its Value at the RPM's row (RpmIndex)
// in the band of that index.
inline double BusAveragedLevel(int daqIndex, const std::string& subsystem, double rpm, int band)
{
    const QString map = PathIn(CallBus(DaqProjectOnTheBus(daqIndex), QStringLiteral("GetAveragedResultData"),
                                       {QStringLiteral("'%1'").arg(QString::fromStdString(subsystem))}));
    EXPECT_FALSE(map.isEmpty()) << subsystem;
    const double row = NumberIn(CallBus(map, QStringLiteral("RpmIndex"), {QString::number(rpm, 'f', 1)}));
    EXPECT_GE(row, 0.0) << rpm;
    return NumberIn(
        CallBus(map, QStringLiteral("Value"), {QString::number(static_cast<int>(row)), QString::number(band)}));
}

// The DAQ project's GetAveragedEnergy of a subsystem at the RPM in the band of that index.
inline double BusAveragedEnergy(int daqIndex, const std::string& subsystem, double rpm, int band)
{
    return NumberIn(CallBus(DaqProjectOnTheBus(daqIndex), QStringLiteral("GetAveragedEnergy"),
                            {QStringLiteral("'%1'").arg(QString::fromStdString(subsystem)),
                             QString::number(rpm, 'f', 0), QStringLiteral("<%1>").arg(band)}));
}

} // namespace road
