/*
 * Puts files into a temporary folder, one of them under a parked name, and reads the folder
 * through ReadFolderEntries(). Each row then compares the names returned with the expected ones,
 * and the number of files on disk with the length of that list.
 */
#include "FolderListing.h"

#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

// A folder holding an entry parked midway through a move lists it under
// its old or new name, and nothing of the move is left behind.
class tst_listingrecovery : public QObject {
    Q_OBJECT

    static void Write(const std::string& path, const char* content)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        // Requires at least one byte written, so content must not be empty.
        QVERIFY(::write(fd, content, std::strlen(content)) > 0);
        ::close(fd);
    }

    static QStringList Listed(const std::string& folder)
    {
        const NameTable names = ReadFolderEntries(folder, EntryKind::File);
        QStringList out;
        for (std::uint32_t i = 0; i < names.Size(); ++i)
            out << QString::fromStdString(std::string(names.At(i)));
        // Sorted so that the order in which the directory returns its entries does not matter;
        // capitals sort before small letters, as in the expected lists.
        out.sort();
        return out;
    }

private Q_SLOTS:
    void parkedEntryIsListed_data()
    {
        QTest::addColumn<QByteArray>("parked");
        QTest::addColumn<QByteArray>("taken");
        QTest::addColumn<QStringList>("listed");
        // The name carries the new name (8 bytes) and the old one.
        QTest::newRow("new name free") << QByteArray(".korvalo~8~img.jpegIMG.JPG") << QByteArray()
                                       << QStringList{"img.jpeg", "other.txt"};
        // With the new name occupied, the parked file comes back as IMG.JPG and the other file
        // keeps img.jpeg.
        QTest::newRow("new name taken meanwhile") << QByteArray(".korvalo~8~img.jpegIMG.JPG") << QByteArray("img.jpeg")
                                                  << QStringList{"IMG.JPG", "img.jpeg", "other.txt"};
    }
    void parkedEntryIsListed()
    {
        QFETCH(QByteArray, parked);
        QFETCH(QByteArray, taken);
        QFETCH(QStringList, listed);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string folder = QFile::encodeName(tmp.path()).toStdString();
        Write(folder + "/" + parked.toStdString(), "picture");
        Write(folder + "/other.txt", "other");
        if (!taken.isEmpty())
            Write(folder + "/" + taken.toStdString(), "theirs");

        QCOMPARE(Listed(folder), listed);
        // Has to follow the listing, which is what resolves the parked name. Hidden files are
        // counted because that name starts with a dot and a leftover would otherwise go unnoticed.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), listed.size());
    }
};

QTEST_GUILESS_MAIN(tst_listingrecovery)
#include "tst_listingrecovery.moc"
