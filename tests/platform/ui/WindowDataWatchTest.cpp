#include "platform/ui/WindowDataWatch.h"
#include "platform/elements/MElement.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/ZuDialog.h"
#include "platform/win/ObjectLifetime.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A dialog kept one in the program, keyed by nothing it shows, and working on two objects.
class CPickerDialog : public CZuDialog, public CSingleInstance<CPickerDialog>
{
public:
    CPickerDialog() : button(new QPushButton(QStringLiteral("Add"), this))
    {
        connect(button, &QPushButton::clicked, this, [this] { ++pressed; });
    }
    QPushButton* button;
    int pressed = 0;
};

// An element made of more than the element: the watch hears it by the address it goes by.
struct CNamed
{
    virtual ~CNamed() = default;
    int spare = 0;
};
class CTwoBasedElement : public CNamed, public CMElement
{};

TEST(WindowDataWatch, AWindowClosesAtOnceWhenAnythingItWorksOnGoesAndNotBefore)
{
    int project = 0, result = 0, unrelated = 0;
    CPickerDialog* dialog =
        CPickerDialog::Instances().ShowFor(CPickerDialog::ProgramKey(), [] { return new CPickerDialog; });
    ASSERT_NE(dialog, nullptr);
    QPointer<CPickerDialog> window = dialog;
    int told = 0;
    CWindowDataWatch* watch = CWindowDataWatch::Watch(dialog, &project, &result);
    watch->OnGone([&told, &window] {
        // Told first, while the window is still whole.
        EXPECT_FALSE(window.isNull());
        ++told;
    });

    NotifyObjectGoing(&unrelated);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(CPickerDialog::GetInstance(), dialog);

    NotifyObjectGoing(&result);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(CWindowDataWatch::IsGone(dialog));
    // Hidden and disabled at once: its buttons do nothing any more, and the registry lets it go,
    // so the command may open a new one straight away.
    EXPECT_FALSE(dialog->isVisible());
    dialog->button->click();
    EXPECT_EQ(dialog->pressed, 0);
    EXPECT_EQ(CPickerDialog::GetInstance(), nullptr);
    NotifyObjectGoing(&project); // told once only
    EXPECT_EQ(told, 1);
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST(WindowDataWatch, AWindowGivenOtherDataForgetsTheOldAndAnElementIsHeardByItsOwnAddress)
{
    auto* window = new QWidget;
    QPointer<QWidget> alive = window;
    int before = 0;
    CWindowDataWatch::Watch(window, &before);
    CWindowDataWatch::Of(window)->Clear();
    NotifyObjectGoing(&before);
    FlushDeletes();
    ASSERT_FALSE(alive.isNull()) << "what it no longer works on goes without it";

    auto element = std::make_unique<CTwoBasedElement>();
    const CTwoBasedElement* typed = element.get();
    CWindowDataWatch::Watch(window, typed);
    element.reset();
    FlushDeletes();
    EXPECT_TRUE(alive.isNull());
}
} // namespace
