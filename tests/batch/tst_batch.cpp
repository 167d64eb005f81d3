#include "BatchTool.h"
#include "ImageBytes.h"
#include "RawNames.h"
#include "WmfBuilder.h"
#include "worksheet/PdfText.h"

#include "batch/BatchOptions.h"
#include "generation/Activities.h"
#include "generation/AnswerKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tw;
using namespace tw::batch;

namespace {

QStringList args(const QString &line)
{
    return QProcess::splitCommand(line);
}

QByteArray hashOf(const QString &path)
{
    return QCryptographicHash::hash(contentsOf(path), QCryptographicHash::Sha256);
}

// The numbers a help text gives for named activities: "25 for matching and fill-in, 50 for compare".
QMap<QString, int> numbersFor(const QString &text)
{
    static const QRegularExpression group(QStringLiteral(R"((\d+) for ([a-z-]+(?:(?:, | and )[a-z-]+)*))"));
    static const QRegularExpression separator(QStringLiteral(", | and "));
    QMap<QString, int> said;
    for (const QRegularExpressionMatch &match : group.globalMatch(text))
        for (const QString &name : match.captured(2).split(separator))
            said.insert(name, match.captured(1).toInt());
    return said;
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT

private slots:
    void badArguments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("no activity") << "--out a.rtf"
                                     << "--activity";
        QTest::newRow("unknown kind") << "--activity pie --out a.rtf"
                                      << "Unknown activity";
        QTest::newRow("no output") << "--activity gcf"
                                   << "--out";
        QTest::newRow("unknown option") << "--activity gcf --out a.rtf --colour red"
                                        << "--colour";
        QTest::newRow("value missing") << "--activity gcf --out"
                                       << "needs a value";
        QTest::newRow("twice") << "--activity gcf --activity lcm --out a.rtf"
                               << "more than once";
        QTest::newRow("matching over 25") << "--activity matching --count 26 --out a.rtf"
                                          << "limit of 25";
        QTest::newRow("fill-in over 25") << "--activity fill-in --count 30 --out a.rtf"
                                         << "limit of 25";
        QTest::newRow("compare over 50") << "--activity compare --count 51 --out a.rtf"
                                         << "limit of 50";
        QTest::newRow("count not a number") << "--activity gcf --count many --out a.rtf"
                                            << "--count";
        QTest::newRow("count negative") << "--activity gcf --count -3 --out a.rtf"
                                        << "--count";
        QTest::newRow("count beyond 16 bits") << "--activity gcf --count 40000 --out a.rtf"
                                              << "--count";
        // No worksheet without problems, and a number is digits alone.
        QTest::newRow("count 0") << "--activity gcf --count 0 --out a.rtf"
                                 << "--count needs a whole number from 1 to 32767.";
        QTest::newRow("count with a blank") << "--activity gcf --count \" 5\" --out a.rtf"
                                            << "--count needs a whole number";
        QTest::newRow("count with a plus") << "--activity gcf --count +5 --out a.rtf"
                                           << "--count needs a whole number";
        QTest::newRow("versions with a plus") << "--activity gcf --versions +2 --out a.rtf"
                                              << "--versions needs a whole number";
        QTest::newRow("seed with a blank") << "--activity gcf --seed \"7 \" --out a.rtf"
                                           << "--seed needs a whole number";
        QTest::newRow("range reversed") << "--activity reducing --numerators 9-3 --out a.rtf"
                                        << "maximum";
        QTest::newRow("range too high") << "--activity add --numerators 1-101 --out a.rtf"
                                        << "too high";
        QTest::newRow("strips above 20") << "--activity strips-color --denominators 1-21 --out a.rtf"
                                         << "too high";
        QTest::newRow("denominator 0") << "--activity add --denominators 0-9 --out a.rtf"
                                       << "at least 1";
        QTest::newRow("range not numbers") << "--activity add --numerators one-two --out a.rtf"
                                           << "MIN-MAX";
        QTest::newRow("single values") << "--activity add --numerators 5-5 --denominators 7-7 --out a.rtf"
                                       << "Please choose a wider range of numbers for this worksheet.";
        QTest::newRow("gcf has one range") << "--activity gcf --denominators 1-9 --out a.rtf"
                                           << "one range";
        QTest::newRow("improper for strips") << "--activity strips-write --improper --out a.rtf"
                                             << "--improper";
        QTest::newRow("whole numbers for gcf") << "--activity gcf --whole-numbers --out a.rtf"
                                               << "--whole-numbers";
        QTest::newRow("difficulty for multiply") << "--activity multiply --same-denominators --out a.rtf"
                                                 << "--same-denominators";
        QTest::newRow("both difficulties") << "--activity add --same-denominators --unlike-denominators "
                                              "--out a.rtf"
                                           << "either";
        QTest::newRow("unknown blank") << "--activity gcf --blanks name,age --out a.rtf"
                                       << "age";
        QTest::newRow("versions 0") << "--activity gcf --versions 0 --out a.rtf"
                                    << "--versions";
        QTest::newRow("seed not a number") << "--activity gcf --seed x --out a.rtf"
                                           << "--seed";
        QTest::newRow("missing clip art") << "--activity gcf --clipart /no/such.jpg --out a.rtf"
                                          << "cannot be found";
        // What is there but no picture file is told as what it is.
        QTest::newRow("clip art a folder") << "--activity gcf --clipart / --out a.rtf"
                                           << "the picture \"/\" cannot be used: It is a folder, not a file.";
        QTest::newRow("clip art a device") << "--activity gcf --clipart /dev/zero --out a.rtf"
                                           << "cannot be used: It is a device, not a file.";
        QTest::newRow("gcf without common factors") << "--activity gcf --numerators 1-2 --out a.rtf"
                                                    << "common factor";
        QTest::newRow("convert to doc") << "--convert a.rtf b.doc"
                                        << ".txt";
        QTest::newRow("convert with more") << "--convert a.rtf b.rtf --pdf"
                                           << "no other options";
        QTest::newRow("preview of versions") << "--activity gcf --show --versions 3"
                                             << "--versions";
        QTest::newRow("preview PDF without a file") << "--activity gcf --show --pdf"
                                                    << "--pdf needs --out";
        QTest::newRow("one PDF without --pdf") << "--activity gcf --one-pdf --out a.rtf"
                                               << "--one-pdf goes with --pdf";
        // A forgotten value never swallows the next option.
        QTest::newRow("out swallows --pdf") << "--activity gcf --out --pdf"
                                            << "--out needs a value, not the option \"--pdf\"";
        QTest::newRow("activity swallows --out") << "--activity --out a.rtf"
                                                 << "--activity needs a value";
        QTest::newRow("heading swallows --out") << "--activity gcf --heading --out a.rtf"
                                                << "--heading needs a value";
        QTest::newRow("convert swallows --pdf") << "--convert --pdf b.rtf"
                                                << "--convert needs a value";
        QTest::newRow("worksheet named .pdf") << "--activity gcf --out s.pdf --pdf"
                                              << "RTF file";
        QTest::newRow("worksheet named .PDF") << "--activity gcf --out s.PDF"
                                              << "RTF file";
        QTest::newRow("flag with a value") << "--activity gcf --out a.rtf --pdf=yes"
                                           << "--pdf takes no value";
        QTest::newRow("stray file name") << "--activity gcf --out a.rtf b.rtf"
                                         << "Unknown argument \"b.rtf\"";
        QTest::newRow("short option") << "--activity gcf --out a.rtf -x"
                                      << "Unknown argument \"-x\"";
        QTest::newRow("convert with one file") << "--convert a.rtf"
                                               << "--convert needs two files";
        QTest::newRow("convert with three files") << "--convert a.rtf b.rtf c.rtf"
                                                  << "Unknown argument \"c.rtf\"";
        QTest::newRow("convert output first") << "b.rtf --convert a.rtf"
                                              << "--convert needs two files";
    }
    void badArguments()
    {
        QFETCH(QString, line);
        QFETCH(QString, messagePart);
        const ParseResult result = parseArguments(args(line));
        QVERIFY(!result.request);
        QVERIFY2(result.error.contains(messagePart), qPrintable(result.error));
    }

    void wizardDefaults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("ranges");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("heading");
        QTest::newRow("gcf") << "--activity gcf" << 10 << QList<double>{1, 100, 1, 100} << false
                             << "Greatest Common Factor Worksheet";
        QTest::newRow("strips") << "--activity strips-color" << 1 << QList<double>{1, 20, 1, 20} << false
                                << "Fraction Strips Worksheet";
        QTest::newRow("add") << "--activity add" << 3 << QList<double>{1, 10, 1, 10} << true
                             << "Adding Fractions Quiz Worksheet";
        QTest::newRow("add unlike") << "--activity add --unlike-denominators" << 3
                                    << QList<double>{1, 10, 1, 10} << false
                                    << "Adding Fractions Quiz Worksheet";
        QTest::newRow("multiply") << "--activity multiply" << 3 << QList<double>{1, 10, 1, 10} << false
                                  << "Multiplying Fractions  Quiz Worksheet";
        QTest::newRow("both") << "--activity multiply-divide" << 3 << QList<double>{1, 10, 1, 10} << false
                              << "Fractions Quiz Worksheet";
        QTest::newRow("compare") << "--activity compare" << 5 << QList<double>{1, 20, 1, 20} << false
                                 << "Greater Than/Less Than Worksheet";
        QTest::newRow("compare same")
            << "--activity compare --same-denominators" << 5 << QList<double>{1, 20, 1, 20} << true
            << "Greater Than/Less Than Worksheet";
        QTest::newRow("reducing ranges")
            << "--activity reducing --numerators 0-50 --denominators 2-60" << 2 << QList<double>{0, 50, 2, 60}
            << false << "Fraction Reducing Worksheet";
    }
    void wizardDefaults()
    {
        QFETCH(QString, line);
        QFETCH(int, type);
        QFETCH(QList<double>, ranges);
        QFETCH(bool, same);
        QFETCH(QString, heading);
        const ParseResult result = parseArguments(args(line + " --out a.rtf"));
        QVERIFY2(result.request, qPrintable(result.error));
        const ActivitySettings &s = result.request->settings;
        QCOMPARE(int(s.activityType), type);
        QCOMPARE((QList<double>{s.numeratorMin, s.numeratorMax, s.denominatorMin, double(s.denominatorMax)}),
                 ranges);
        QCOMPARE(s.sameDenominators, same);
        QCOMPARE(s.heading, heading);
        QCOMPARE(s.questionCount, std::int16_t(20));
        QVERIFY(s.blankName && s.blankDate && !s.blankClass && !s.blankPeriod);
        QVERIFY(!s.includeImproper && !s.includeWholeNumbers);
    }

    void operationChoices()
    {
        const ActivitySettings both =
            parseArguments(args("--activity add-subtract --out a.rtf")).request.value().settings;
        QCOMPARE(both.operation, std::int16_t(BothOperations));
        QVERIFY(both.bothOperations && both.enabledOperations[1] && both.enabledOperations[2]);
        QVERIFY(!both.enabledOperations[3] && !both.enabledOperations[4]);
        QCOMPARE(both.operationFamily, QStringLiteral("Add"));
        const ActivitySettings divide =
            parseArguments(args("--activity divide --out a.rtf")).request.value().settings;
        QCOMPARE(divide.operation, std::int16_t(Divide));
        QVERIFY(!divide.bothOperations && divide.enabledOperations[4] && !divide.enabledOperations[3]);
        const ActivitySettings color =
            parseArguments(args("--activity strips-color --out a.rtf")).request.value().settings;
        QVERIFY(color.studentsColorStrips);
        const ActivitySettings blanks = parseArguments({"--activity", "gcf", "--blanks", "class,PERIOD",
                                                        "--heading", "", "--out", "a.rtf"})
                                            .request.value()
                                            .settings;
        QVERIFY(!blanks.blankName && !blanks.blankDate && blanks.blankClass && blanks.blankPeriod);
        QCOMPARE(blanks.heading, QString());

        // The answer key's form, for any kind, either choice or both; without them the short key.
        for (const char *kind : {"gcf", "strips-write", "mixed-improper"}) {
            const QString line = QStringLiteral("--activity %1 --out a.rtf").arg(QLatin1String(kind));
            const KeyForm plain = keyFormFor(parseArguments(args(line)).request.value().settings);
            QVERIFY(!plain.worked && !plain.compact);
            const KeyForm both =
                keyFormFor(parseArguments(args(line + " --compact-key --worked")).request.value().settings);
            QVERIFY(both.worked && both.compact);
            const KeyForm worked =
                keyFormFor(parseArguments(args(line + " --worked")).request.value().settings);
            QVERIFY(worked.worked && !worked.compact);
        }
    }

    // A value that starts with -- is taken when it is given with =; help is there however it is asked for.
    void valuesWithDashesAndHelp()
    {
        const ParseResult heading = parseArguments(args("--activity gcf --heading=--Quiz-- --out=--x.rtf"));
        QVERIFY2(heading.request, qPrintable(heading.error));
        QCOMPARE(heading.request->settings.heading, QStringLiteral("--Quiz--"));
        QCOMPARE(heading.request->out, QStringLiteral("--x.rtf"));
        for (const QString line : {"--help", "-h", "--activity gcf --help", "--out a.rtf -h"})
            QCOMPARE(parseArguments(args(line)).request.value().mode, BatchRequest::Mode::Help);
        const ParseResult convert = parseArguments(args("--convert in.rtf out.txt"));
        QVERIFY2(convert.request, qPrintable(convert.error));
        QCOMPARE(convert.request->convertIn, QStringLiteral("in.rtf"));
        QCOMPARE(convert.request->convertOut, QStringLiteral("out.txt"));
    }

    // File names that are not UTF-8 are used byte for byte: the worksheet, its key, versions and PDF
    // files, a folder, a converted file and the clip art. The shell hands the tool the raw bytes; the names
    // written and listed are checked as bytes.
    void fileNamesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<QByteArray>>("written");
        QTest::newRow("worksheet and key") << R"("$0" --activity gcf --count 3 --out "caf$E.rtf")"
                                           << QList<QByteArray>{"caf\xe9.rtf", "caf\xe9(Answer Key).rtf"};
        QTest::newRow("versions as PDF too")
            << R"("$0" --activity lcm --count 3 --versions 2 --pdf --out "v$E.rtf")"
            << QList<QByteArray>{
                   "v\xe9-1.rtf", "v\xe9-1(Answer Key).rtf", "v\xe9-1.pdf", "v\xe9-1(Answer Key).pdf",
                   "v\xe9-2.rtf", "v\xe9-2(Answer Key).rtf", "v\xe9-2.pdf", "v\xe9-2(Answer Key).pdf"};
        QTest::newRow("in a folder") << R"(mkdir "d$E" && "$0" --activity gcf --count 3 --out "d$E/s.rtf")"
                                     << QList<QByteArray>{"d\xe9/s.rtf", "d\xe9/s(Answer Key).rtf"};
        QTest::newRow("converted")
            << R"("$0" --activity gcf --count 3 --out a.rtf > /dev/null && mv a.rtf "in$E.rtf" && )"
               R"("$0" --convert "in$E.rtf" "out$E.txt")"
            << QList<QByteArray>{"out\xe9.txt"};
        QTest::newRow("clip art") << R"(mv pic.png "pic$E.png" && )"
                                     R"("$0" --activity gcf --count 3 --clipart "pic$E.png" --out s.rtf)"
                                  << QList<QByteArray>{"s.rtf", "s(Answer Key).rtf"};
    }
    void fileNamesKeepTheirBytes()
    {
        QFETCH(QString, script);
        QFETCH(QList<QByteArray>, written);
        RawTemporaryDir dir;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(dir.filePath("pic.png")));

        QProcess process;
        process.setWorkingDirectory(dir.path());
        // E is the byte 0xE9: "é" in Latin-1, and no UTF-8 on its own.
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("E=$(printf '\\351'); ") + script,
                       QStringLiteral(TW_BATCH_EXE)});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        const QByteArray listed = process.readAllStandardOutput();
        const QList<QByteArray> names = rawNames(dir.rawPath());
        for (const QByteArray &name : written) {
            QVERIFY2(names.contains(name), names.join(' ').constData());
            QVERIFY2(listed.contains(name + '\n'), listed.constData());
        }
        // Nothing was written under a name with U+FFFD in place of the foreign byte, nor left under a
        // stand-in name.
        for (const QByteArray &name : names)
            QVERIFY2(!name.contains("\xef\xbf\xbd") && !name.startsWith('.'), name.constData());
        if (QTest::currentDataTag() == QByteArrayLiteral("clip art"))
            QVERIFY(contentsOf(dir.filePath("s.rtf")).contains("\\pict"));
    }

    // The preview needs no file; given one, it writes it too.
    void preview()
    {
        const ParseResult alone = parseArguments(args("--activity lcm --show"));
        QVERIFY2(alone.request, qPrintable(alone.error));
        QVERIFY(alone.request->show);
        QVERIFY(alone.request->out.isEmpty());
        const ParseResult written = parseArguments(args("--activity lcm --show --pdf --out a.rtf"));
        QVERIFY2(written.request, qPrintable(written.error));
        QVERIFY(written.request->show && written.request->pdf);
        QVERIFY(!parseArguments(args("--activity lcm")).request); // without --show the file is needed
    }

    void previewNeedsADesktop()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TW_BATCH_EXE), args("--activity gcf --show"));
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("--show needs a desktop"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("worksheet");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("second");
        QTest::newRow("rtf") << "/t/Quiz 1.rtf"
                             << "/t/Quiz 1(Answer Key).rtf"
                             << "/t/Quiz 1-2.rtf";
        QTest::newRow("capitals") << "Quiz.RTF"
                                  << "Quiz(Answer Key).rtf"
                                  << "Quiz-2.RTF";
        QTest::newRow("no extension") << "Fractions"
                                      << "Fractions(Answer Key).rtf"
                                      << "Fractions-2";
    }
    void fileNames()
    {
        QFETCH(QString, worksheet);
        QFETCH(QString, key);
        QFETCH(QString, second);
        QCOMPARE(answerKeyPath(worksheet), key);
        QCOMPARE(versionPath(worksheet, 2), second);
    }

    // --out without an extension gets ".rtf" as the window's Save gives it, so the worksheet and its key
    // are both RTF files (a file of the name as typed is not the one meant, and stays); the name of a
    // device such as /dev/full stays as typed, to be refused.
    void outWithoutExtensionGetsRtf_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new name") << "o" << false << "o.rtf";
        QTest::newRow("existing file") << "o" << true << "o.rtf";
        QTest::newRow("device") << "/dev/full" << false << "/dev/full";
        QTest::newRow("other extension") << "o.doc" << false << "o.doc";
    }
    void outWithoutExtensionGetsRtf()
    {
        QFETCH(QString, out);
        QFETCH(bool, taken);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString in = out.startsWith('/') ? out : dir.filePath(out);
        if (taken) {
            QFile file(in);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const ParseResult result = parseArguments({"--activity", "gcf", "--out", in});
        QVERIFY2(result.request, qPrintable(result.error));
        QCOMPARE(result.request->out, out.startsWith('/') ? expected : dir.filePath(expected));
    }

    void seededRunsAreIdenticalAndVersionsDiffer()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.rtf");
        const QString b = dir.filePath("b.rtf");
        QCOMPARE(runTool({"--activity", "lcm", "--count", "30", "--seed", "7", "--out", a}).exitCode, 0);
        QCOMPARE(runTool({"--activity", "lcm", "--count", "30", "--seed", "7", "--out", b}).exitCode, 0);
        QCOMPARE(hashOf(a), hashOf(b));
        QCOMPARE(hashOf(dir.filePath("a(Answer Key).rtf")), hashOf(dir.filePath("b(Answer Key).rtf")));
        QCOMPARE(runTool({"--activity", "lcm", "--seed", "8", "--out", b}).exitCode, 0);
        QVERIFY(hashOf(a) != hashOf(b));

        const Run versions =
            runTool({"--activity", "gcf", "--seed", "1", "--versions", "3", "--out", dir.filePath("v.rtf")});
        QCOMPARE(versions.exitCode, 0);
        QSet<QByteArray> sheets;
        for (int v = 1; v <= 3; ++v) {
            const QString sheet = dir.filePath(QStringLiteral("v-%1.rtf").arg(v));
            QVERIFY(versions.out.contains(sheet));
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("v-%1(Answer Key).rtf").arg(v))));
            sheets.insert(hashOf(sheet));
        }
        QCOMPARE(sheets.size(), 3);
    }

    void pdfOutput()
    {
        QTemporaryDir dir;
        const Run run =
            runTool({"--activity", "gcf", "--count", "5", "--pdf", "--out", dir.filePath("s.rtf")});
        QCOMPARE(run.exitCode, 0);
        for (const QString name : {"s.pdf", "s(Answer Key).pdf"}) {
            QFile pdf(dir.filePath(name));
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }

    // --one-pdf: the worksheet's pages upright, then the key's across, in FILE.pdf; no key PDF of its own.
    void onePdfOutput()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is needed to read the pages");
        QTemporaryDir dir;
        const Run run = runTool({"--activity", "lcm", "--count", "40", "--heading", "Multiples", "--pdf",
                                 "--one-pdf", "--out", dir.filePath("s.rtf")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"s(Answer Key).rtf", "s.pdf", "s.rtf"}));
        QVERIFY(run.out.contains(dir.filePath("s.pdf")));
        const QList<PdfPage> pages = readPdf(dir.filePath("s.pdf"));
        QVERIFY(pages.size() >= 2);
        const auto firstKeyPage = std::find_if(pages.begin(), pages.end(), [](const PdfPage &page) {
            return page.text().startsWith(QStringLiteral("Multiples Answer Key"));
        });
        QVERIFY(firstKeyPage != pages.begin() && firstKeyPage != pages.end());
        for (auto page = pages.begin(); page != pages.end(); ++page)
            QCOMPARE(page->width > page->height, page >= firstKeyPage);
        QVERIFY((firstKeyPage - 1)->text().contains(QStringLiteral("40)"))); // the whole sheet, then the key
        QVERIFY(pages.last().text().contains(QStringLiteral("40)")));
    }

    // --clipart reads pictures as the clip-art picker does: every kind it takes goes into the sheet before
    // and after the heading, in the form a word processor reads; what it refuses stops the run.
    void clipart_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("written"); // the picture's kind in the sheet; empty: refused
        QTest::addColumn<QString>("reason");

        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QByteArray jpeg = encoded(image, "JPEG");
        QTest::newRow("metafile")
            << "shape.wmf" << WmfBuilder().brush(0, Qt::blue).select(0).rectangle(0, 0, 500, 500).bytes()
            << QByteArray("\\wmetafile8") << QString();
        QTest::newRow("device-independent bitmap")
            << "scan.dib" << WmfBuilder::dib(image) << QByteArray("\\dibitmap0") << QString();
        QTest::newRow("bitmap file") << "drawing.bmp" << encoded(image, "BMP") << QByteArray("\\pngblip")
                                     << QString();
        QTest::newRow("photograph") << "photo.jpg" << jpeg << QByteArray("\\jpegblip") << QString();
        QTest::newRow("empty") << "empty.jpg" << QByteArray() << QByteArray() << "the file is empty";
        QTest::newRow("corrupt photograph")
            << "corrupt.jpg" << jpeg.left(30) + QByteArray(400, '\x7f') << QByteArray() << "damaged";
        QTest::newRow("not a picture")
            << "notes.gif" << QByteArray("Monday: fractions") << QByteArray() << "not a picture";
    }
    void clipart()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, written);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString picture = dir.filePath(fileName);
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run =
            runTool({"--activity", "gcf", "--count", "3", "--clipart", picture, "--pdf", "--out", sheet});
        if (written.isEmpty()) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(QLatin1String("--clipart")) && run.err.contains(reason),
                     qPrintable(run.err));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{fileName}); // nothing written
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const QByteArray rtf = contentsOf(sheet);
        QCOMPARE(rtf.count("{\\pict" + written), 2);
        QCOMPARE(rtf.count("{\\pict"), 2);
    }

    // The limits --help tells of are the ones the catalogue sets and the tool enforces: every count limit
    // and every range top, read back from the text by the kinds it names.
    void helpTellsTheCatalogueLimits()
    {
        const QString help = helpText().simplified();
        const auto between = [&](const char *from, const char *to) {
            const qsizetype start = help.indexOf(QLatin1String(from));
            const qsizetype end = help.indexOf(QLatin1String(to), start);
            return start < 0 || end < 0 ? QString() : help.mid(start, end - start);
        };

        QMap<QString, int> limits;
        for (const BatchKind &kind : batchKinds())
            if (kind.activity->countLimit)
                limits.insert(kind.name, kind.activity->countLimit->most);
        QCOMPARE(numbersFor(between("--count N", "--numerators").section(QLatin1String("at most"), 1)),
                 limits);
        for (const BatchKind &kind : batchKinds()) {
            const ParseResult over = parseArguments(
                {"--activity", kind.name, "--out", "a.rtf", "--count",
                 QString::number(kind.activity->countLimit ? kind.activity->countLimit->most + 1 : 32768)});
            QVERIFY2(!over.request, qPrintable(kind.name));
        }

        static const QRegularExpression commonTop(QStringLiteral(R"(\d to (\d+))"));
        for (const QString &ranges : {between("--numerators MIN-MAX", "--denominators"),
                                      between("--denominators MIN-MAX", "--heading")}) {
            const QRegularExpressionMatch common = commonTop.match(ranges);
            QVERIFY2(common.hasMatch(), qPrintable(ranges));
            const QMap<QString, int> named = numbersFor(ranges);
            for (const BatchKind &kind : batchKinds())
                QCOMPARE(named.value(kind.name, common.captured(1).toInt()), kind.activity->ranges.top);
        }
    }

    // The README's table of options is the one --help gives, row for row.
    void readmeTableIsTheHelp()
    {
        QFile readme(QStringLiteral(TW_SOURCE_README));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(readme.readAll());
        QStringList expected;
        for (const OptionHelp &line : optionHelp())
            expected << QStringLiteral("| `%1` | %2 |")
                            .arg(QString(line.syntax).replace(u'|', QStringLiteral("\\|")),
                                 QString(line.text).replace(u'|', QStringLiteral("\\|")));
        const QString table = QStringLiteral("| option | what it does |\n| --- | --- |\n") +
                              expected.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (!text.contains(table))
            qInfo().noquote() << "The README's option table should read:\n" + table;
        QVERIFY(text.contains(table));
    }

    void badRunsWriteNothing()
    {
        QTemporaryDir dir;
        const Run run = runTool({"--activity", "gcf", "--numerators", "1-1", "--out", dir.filePath("s.rtf")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
        const Run help = runTool({"--help"});
        QCOMPARE(help.exitCode, 0);
        for (const QString option :
             {"--activity", "--out", "--count", "--numerators", "--denominators", "--heading", "--blanks",
              "--improper", "--whole-numbers", "--same-denominators", "--unlike-denominators", "--seed",
              "--versions", "--pdf", "--one-pdf", "--clipart", "--convert"})
            QVERIFY2(help.out.contains(option), qPrintable(option));
    }
};

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
