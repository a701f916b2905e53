#pragma once

// The table of settings files and what the reader makes of each: every key at its bounds, every
// bad value. The reader's own test and lesson-config's test run the same rows, so that the player
// and the teacher's tool are seen to agree on each.

#include "check/CheckSettings.h"

#include <QTest>

Q_DECLARE_METATYPE(check::CheckSettings)

inline check::CheckSettings settings(bool on, check::CaseDetail cases, int cpu, int memory)
{
    check::CheckSettings s;
    s.check = on;
    s.cases = cases;
    s.cpuSeconds = cpu;
    s.memoryMiB = memory;
    return s;
}

// Columns: bytes, state (CheckSettingsFile::State as int), expected (the settings in force),
// problemLine (of the first problem; -1 none), problemPart (a word the problem names).
inline void addCheckSettingsRows()
{
    using namespace Qt::StringLiterals;
    using check::CaseDetail;
    using check::CheckSettings;
    using State = check::CheckSettingsFile::State;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<CheckSettings>("expected");  // in force afterwards
    QTest::addColumn<int>("problemLine");         // of the first problem; -1 none
    QTest::addColumn<QString>("problemPart");     // a word the problem must name

    const CheckSettings d;
    const auto applied = int(State::Applied);
    const auto refused = int(State::Refused);

    QTest::newRow("empty file") << QByteArray() << applied << d << -1 << QString();
    QTest::newRow("comments and blanks") << "# note\n\n   \t\n# more\n"_ba << applied << d << -1 << QString();
    QTest::newRow("all keys low bounds") << "check = off\ncases = verdict\ncpu = 1\nmemory = 64\n"_ba << applied
                                         << settings(false, CaseDetail::Verdict, 1, 64) << -1 << QString();
    QTest::newRow("all keys high bounds") << "check=on\ncases=all\ncpu=10\nmemory=1024"_ba << applied
                                          << settings(true, CaseDetail::All, 10, 1024) << -1 << QString();
    QTest::newRow("crlf, case, spaces, comment after value")
        << "\xEF\xBB\xBF  CPU =  7 # seconds\r\nCases = Verdict\r\n"_ba << applied
        << settings(true, CaseDetail::Verdict, 7, 256) << -1 << QString();
    QTest::newRow("cyrillic in a comment, cp1251") << "# \xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0\ncpu = 3\n"_ba << applied
                                                   << settings(true, CaseDetail::All, 3, 256) << -1 << QString();
    QTest::newRow("cyrillic in a comment, utf-8") << "cpu = 4 # \xD0\xBF\xD1\x80\xD0\xBE\n"_ba << applied
                                                  << settings(true, CaseDetail::All, 4, 256) << -1 << QString();
    QTest::newRow("leading zeros") << "memory = 0128\n"_ba << applied << settings(true, CaseDetail::All, 2, 128) << -1
                                   << QString();

    QTest::newRow("cpu below") << "cpu = 0\n"_ba << refused << d << 1 << u"cpu"_s;
    QTest::newRow("cpu above") << "check = off\ncpu = 11\n"_ba << refused << d << 2 << u"cpu"_s;
    QTest::newRow("cpu negative") << "cpu = -1\n"_ba << refused << d << 1 << u"cpu"_s;
    QTest::newRow("cpu fraction") << "cpu = 2.5\n"_ba << refused << d << 1 << u"цяло число"_s;
    QTest::newRow("cpu huge number") << "cpu = 99999999999999999999\n"_ba << refused << d << 1 << u"границите"_s;
    QTest::newRow("cpu empty") << "cpu =\n"_ba << refused << d << 1 << u"цяло число"_s;
    QTest::newRow("memory below") << "memory = 63\n"_ba << refused << d << 1 << u"memory"_s;
    QTest::newRow("memory above") << "memory = 1025\n"_ba << refused << d << 1 << u"memory"_s;
    QTest::newRow("memory with unit") << "memory = 256M\n"_ba << refused << d << 1 << u"memory"_s;
    QTest::newRow("check other word") << "check = yes\n"_ba << refused << d << 1 << u"yes"_s;
    QTest::newRow("cases other word") << "cases = some\n"_ba << refused << d << 1 << u"some"_s;
    QTest::newRow("unknown key") << "cpu = 3\ntimeout = 5\n"_ba << refused << d << 2 << u"timeout"_s;
    QTest::newRow("repeated key") << "cpu = 3\ncpu = 4\n"_ba << refused << d << 2 << u"ред 1"_s;
    QTest::newRow("no equals sign") << "check on\n"_ba << refused << d << 1 << u"ключ = стойност"_s;
    QTest::newRow("no key") << "= on\n"_ba << refused << d << 1 << u"ключ"_s;
    QTest::newRow("nul byte") << QByteArray("cpu = 3\ncpu\0 = 4\n", 17) << refused << d << 2 << u"0x00"_s;
    QTest::newRow("control byte in comment") << "# a\x01"
                                                "b\n"_ba
                                             << refused << d << 1 << u"0x01"_s;
    QTest::newRow("lone cr inside a line") << "cpu = 3\rmemory = 128\n"_ba << refused << d << 1 << u"0x0D"_s;
    QTest::newRow("cyrillic in a value") << "check = \xD0\xB4\xD0\xB0\n"_ba << refused << d << 1 << u"0xD0"_s;
    QTest::newRow("cyrillic key") << "\xEF\xF0\xEE = 1\n"_ba << refused << d << 1 << u"0xEF"_s;
}
