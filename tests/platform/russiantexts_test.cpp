// The program speaks Russian whatever the user's locale: the texts Qt itself shows in the
// controls' menus, and the reasons of failed file operations.

#include "platform/kit/choices.h"
#include "platform/kit/entries.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/os/files.h"
#include "tests/support/child.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace curvix
{
namespace
{

// ---- the texts of Qt's own menus ------------------------------------------------------------

// The entries of the menu that a right click at the middle of the widget opens, separators left
// out, each as the user reads it: without the shortcut after the tab and without the ampersand.
// The entry `choose` is clicked, else the menu is closed. Menus that run a loop of their own (the
// spinners', the scroll bars') are read from inside it.
QStringList menuEntries(QWidget* target, const QString& choose = {})
{
    QStringList entries;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            if (entries.back() == choose)
                chosen = action;
        }
        seen = true;
        poll.stop();
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    poll.start();
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    if (!QTest::qWaitFor([&seen] { return seen; }, 5000))
        return {QStringLiteral("(no menu)")};
    QApplication::processEvents();
    return entries;
}

// Started as the program starts, with the kit's application: prints the entries of each
// control's menu, one line per control, "menu <control>:<entry>|<entry>...", then what the
// edit menu's Russian paste entry left in a line box of 3 characters, "pasted <text>".
CURVIX_CHILD(printMenuTexts)
{
    kit::Application application(argc, argv);
    QWidget window;
    window.resize(400, 400);
    auto* line = new kit::TextBox(&window);
    line->setText(QStringLiteral("x^2"));
    line->setGeometry(10, 10, 200, 24);
    auto* number = new kit::MaskedBox(&window);
    number->setMask("####0.00");
    number->setValue(1.5);
    number->setGeometry(10, 40, 200, 24);
    auto* memo = new kit::MemoBox(&window);
    memo->setValue(QStringLiteral("a\r\n").repeated(100));
    memo->setScrollBars(true, true);
    memo->setGeometry(10, 70, 200, 100);
    auto* spinner = new kit::Spinner(&window);
    spinner->setGeometry(10, 180, 100, 24);
    auto* date = new kit::DateBox(&window);
    date->setGeometry(10, 210, 120, 24);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;

    const std::pair<const char*, QWidget*> controls[] = {
        {"line box", line},
        {"number box", number},
        {"multi-line box", memo->viewport()},
        {"spinner", spinner},
        {"date box", date},
        {"vertical scroll bar", memo->verticalScrollBar()},
        {"horizontal scroll bar", memo->horizontalScrollBar()},
    };
    for (const auto& [name, control] : controls)
        std::printf("menu %s:%s\n", name, menuEntries(control).join(QLatin1Char('|')).toUtf8().constData());

    auto* limited = new kit::LineBox(&window);
    limited->setMaxLength(3);
    limited->setGeometry(10, 240, 200, 24);
    limited->show();
    QApplication::clipboard()->setText(QStringLiteral("abcdef"));
    menuEntries(limited, QStringLiteral("Вставить"));
    std::printf("pasted %s\n", limited->text().toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

using Menus = std::map<std::string, std::vector<std::string>>;

// What the child printed; the lines of Qt's own warnings on the same output are left out.
struct ChildTexts {
    Menus menus;
    std::string pasted;
};

ChildTexts textsUnder(const QProcessEnvironment& locale)
{
    const test::ChildResult child = test::runChild("printMenuTexts", {}, locale);
    EXPECT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    ChildTexts texts;
    for (const QString& line : QString::fromUtf8(child.output).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("pasted ")))
            texts.pasted = line.mid(7).toStdString();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (!line.startsWith(QStringLiteral("menu ")) || colon < 0)
            continue;
        std::vector<std::string>& entries = texts.menus[line.mid(5, colon - 5).toStdString()];
        for (const QString& entry : line.mid(colon + 1).split(QLatin1Char('|')))
            entries.push_back(entry.toStdString());
    }
    return texts;
}

QProcessEnvironment localeOf(const char* language)
{
    QProcessEnvironment environment;
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(language));
    return environment;
}

class QtMenuTexts : public ::testing::TestWithParam<const char*>
{
};

TEST_P(QtMenuTexts, AreRussianWhateverTheLocale)
{
    const std::vector<std::string> edit{"Отменить действие", "Повторить действие", "Вырезать",
                                        "Копировать",        "Вставить",           "Удалить",
                                        "Выделить всё"};
    std::vector<std::string> spin = edit;
    spin.insert(spin.end(), {"Шаг вверх", "Шаг вниз"});
    // The number box's menu keeps only what its rules allow of these: its entries are checked for
    // their language alone.
    const Menus expected{
        {"line box", edit},
        {"multi-line box", edit},
        {"spinner", spin},
        {"date box", spin},
        {"vertical scroll bar",
         {"Прокрутить сюда", "Вверх", "Вниз", "На страницу вверх", "На страницу вниз", "Прокрутить вверх",
          "Прокрутить вниз"}},
        {"horizontal scroll bar",
         {"Прокрутить сюда", "К левой границе", "К правой границе", "На страницу влево", "На страницу вправо",
          "Прокрутить влево", "Прокрутить вправо"}},
    };
    const ChildTexts texts = textsUnder(localeOf(GetParam()));
    ASSERT_EQ(texts.menus.size(), expected.size() + 1) << "a menu is missing";
    ASSERT_FALSE(texts.menus.at("number box").empty());
    for (const auto& [control, entries] : expected)
        EXPECT_EQ(texts.menus.at(control), entries) << control;
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto& [control, entries] : texts.menus)
        for (const std::string& entry : entries)
            EXPECT_FALSE(QString::fromStdString(entry).contains(latin)) << control << ": " << entry;
    // The box's own rule of pasting runs behind the Russian entry: the paste is cut to its limit.
    EXPECT_EQ(texts.pasted, "abc");
}

INSTANTIATE_TEST_SUITE_P(Locales, QtMenuTexts, ::testing::Values("C", "en_US.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Without Qt's translations installed the program runs with Qt's English texts.
TEST(RussianTexts, AMissingTranslationIsNoFailure)
{
    const test::TempFolder empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(kit::installRussianTexts(empty.path()));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
}

// ---- the calendars ---------------------------------------------------------------------------

// The default locale for the lifetime of one test, the one before it afterwards.
class DefaultLocale
{
  public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(before_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    QLocale before_;
};

class Calendars : public ::testing::TestWithParam<QLocale::Language>
{
};

// The month each date control's calendar shows, under a default locale that is not Russian.
TEST_P(Calendars, NameTheMonthInRussianWhateverTheLocale)
{
    const DefaultLocale locale{QLocale(GetParam())};
    QWidget window;
    window.resize(300, 300);
    auto* box = new kit::DateBox(&window);
    box->setDate(QDate(2024, 3, 5));
    auto* picker = new kit::DatePicker(&window);
    picker->setGeometry(150, 10, 20, 24);
    picker->setValue(QDate(2024, 3, 5));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    picker->showCalendar();
    for (const auto& [control, calendar] :
         {std::pair{"date box", box->calendarWidget()}, std::pair{"date picker", picker->calendar()}}) {
        SCOPED_TRACE(control);
        ASSERT_NE(calendar, nullptr);
        const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text().toStdString(), "март");
        EXPECT_EQ(calendar->locale().language(), QLocale::Russian);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, Calendars, ::testing::Values(QLocale::English, QLocale::German),
                         [](const auto& info) { return QLocale::languageToCode(info.param).toStdString(); });

// ---- the reasons of failed file operations --------------------------------------------------

struct ReasonCase {
    int error;
    const char* text;
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << "errno " << c.error;
}

class FileErrorReason : public ::testing::TestWithParam<ReasonCase>
{
};

TEST_P(FileErrorReason, IsRussian)
{
    EXPECT_EQ(os::errorText(GetParam().error), GetParam().text);
}

// Every reason the program's file operations give (the calls they make and the numbers they
// choose themselves), and a number without words of its own.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FileErrorReason,
    ::testing::Values(
        ReasonCase{EACCES, "отказано в доступе"}, ReasonCase{EPERM, "операция не позволена"},
        ReasonCase{ENOENT, "нет такого файла или папки"}, ReasonCase{EISDIR, "это папка"},
        ReasonCase{ENOTDIR, "это не папка"}, ReasonCase{ENOSPC, "на диске нет места"},
        ReasonCase{EDQUOT, "превышена дисковая квота"},
        ReasonCase{EROFS, "файловая система доступна только для чтения"},
        ReasonCase{ELOOP, "слишком много символических ссылок подряд"},
        ReasonCase{ENAMETOOLONG, "слишком длинное имя файла"}, ReasonCase{EEXIST, "файл уже существует"},
        ReasonCase{EINVAL, "это не обычный файл"}, ReasonCase{EIO, "ошибка ввода-вывода"},
        ReasonCase{EFBIG, "файл слишком большой"},
        ReasonCase{EAGAIN, "файл временно недоступен, повторите попытку"},
        ReasonCase{EBUSY, "файл или устройство занято"},
        ReasonCase{ETXTBSY, "файл занят запущенной программой"},
        ReasonCase{EMFILE, "слишком много открытых файлов"},
        ReasonCase{ENFILE, "слишком много открытых файлов в системе"},
        ReasonCase{ENOMEM, "недостаточно памяти"}, ReasonCase{ENXIO, "нет такого устройства или адреса"},
        ReasonCase{ENODEV, "нет такого устройства"}, ReasonCase{EXDEV, "файлы на разных файловых системах"},
        ReasonCase{EMLINK, "слишком много ссылок на файл"}, ReasonCase{EINTR, "операция прервана"},
        ReasonCase{EOVERFLOW, "файл слишком большой для этой операции"},
        ReasonCase{EOPNOTSUPP, "операция не поддерживается"},
        ReasonCase{ESTALE, "файл на сетевом диске больше недоступен"},
        ReasonCase{ENOTCONN, "нет соединения с файловой системой"},
        ReasonCase{ETIMEDOUT, "время ожидания истекло"}, ReasonCase{ENOLCK, "нет свободных блокировок"},
        ReasonCase{EBADF, "неверный дескриптор файла"}, ReasonCase{EUCLEAN, "файловая система повреждена"},
        ReasonCase{ENOMEDIUM, "носитель не найден"}, ReasonCase{9999, "ошибка 9999"}));

// Whatever number the system gives, the reason is Russian.
TEST(FileErrorReasons, NoneIsInEnglish)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int error = 0; error <= 200; ++error) {
        const QString text = QString::fromStdString(os::errorText(error));
        EXPECT_FALSE(text.isEmpty()) << error;
        EXPECT_FALSE(text.contains(latin)) << error << ": " << text.toStdString();
    }
}

} // namespace
} // namespace curvix
