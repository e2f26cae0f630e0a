// Record layouts and the bytes of one record: the fixed offsets and sizes,
// encoding (trim, code page, cut, zeros after the text) and a decoder that never
// trusts the bytes it is given; a record write the disc takes only in part.
#include "storage/CardLayouts.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "support/FileSizeLimit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace storage;

namespace {
// Checks that card fields lie at fixed places in a record, that encoding gives exactly the
// expected bytes, and that decoding stays inside a field whatever its length byte says. A field is
// a length byte followed by text, so put() can build damaged records by hand for Record::decode().
// checkLayout() compares a RecordLayout with a table of Row values. The last test writes real
// files under a FileSizeLimit and reads them back with fileBytes(), to see that a failed write
// leaves the old bytes and that the same write then succeeds.
struct Row {
    const char* name;
    int offset;
    int size;
};

void checkLayout(const RecordLayout& layout, std::initializer_list<Row> rows, int recordSize)
{
    // Compared first: a mismatch returns from here, so the loop never asks the layout for a field
    // it lacks.
    QCOMPARE(layout.fieldCount(), int(rows.size()));
    int i = 0;
    for (const Row& row : rows) {
        QCOMPARE(layout.name(i), QString::fromLatin1(row.name));
        QCOMPARE(layout.offset(i), row.offset);
        QCOMPARE(layout.size(i), row.size);
        // The size includes the length byte: a field of 51 bytes holds 50 characters, and
        // txtSesso, with 2, holds one.
        QCOMPARE(layout.capacity(i), row.size - 1);
        // Looking the name up again must give the same index, which also fails if two fields of a
        // layout share a name.
        QCOMPARE(layout.indexOf(QString::fromLatin1(row.name)), i);
        ++i;
    }
    QCOMPARE(layout.recordSize(), recordSize);
    // The last field must end where the record ends, with no bytes left over: for the film card
    // 3565 + 251 = 3816.
    QCOMPARE(layout.offset(layout.fieldCount() - 1) + layout.size(layout.fieldCount() - 1), recordSize);
}

// Puts a counted string by hand: length byte, then text.
void put(QByteArray& bytes, int offset, quint8 length, const QByteArray& text)
{
    // The length is stored as given and not taken from the text, so a test can make the two
    // disagree, such as 200 for four letters.
    bytes[offset] = char(length);
    for (int i = 0; i < text.size(); ++i)
        bytes[offset + 1 + i] = text.at(i);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker and not an empty array, which would pass for the empty
    // file that one row expects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void dvdCardFieldsSitAtTheirFixedOffsets()
    {
        checkLayout(dvdCardLayout(),
                    {{"txtTitolo", 0, 121},         {"txtRegista", 121, 51},       {"txtNazione", 172, 51},
                     {"txtAnno", 223, 21},          {"txtProtagonista", 244, 51},  {"txtCast", 295, 251},
                     {"txtGenere", 546, 51},        {"txtDistribuzione", 597, 51}, {"txtLingua", 648, 51},
                     {"txtOriginale", 699, 121},    {"txtAltreLingue", 820, 251},  {"txtCollana", 1071, 121},
                     {"txtSottotitoli", 1192, 251}, {"txtPosizione", 1443, 121},   {"txtEtichetta", 1564, 51},
                     {"txtPremi", 1615, 121},       {"txtDurata", 1736, 51},       {"txtPrezzo", 1787, 21},
                     {"txtGiudizio", 1808, 251},    {"txtNote", 2059, 251},        {"lblFile01", 2310, 251},
                     {"lblFile02", 2561, 251},      {"lblFile03", 2812, 251},      {"lblDesc01", 3063, 251},
                     {"lblDesc02", 3314, 251},      {"lblDesc03", 3565, 251}},
                    3816);
    }

    void personCardFieldsSitAtTheirFixedOffsets()
    {
        checkLayout(personCardLayout(),
                    {{"txtNome", 0, 51},
                     {"txtSesso", 51, 2},
                     {"txtDataNasc", 53, 11},
                     {"txtCittadinanza", 64, 51},
                     {"txtLuogoNasc", 115, 51},
                     {"txtIndirizzo", 166, 251},
                     {"txtCodFisc", 417, 251},
                     {"txtEstremi", 668, 251},
                     {"txtEmail", 919, 251},
                     {"txtTel", 1170, 251},
                     {"txtCellulare", 1421, 51},
                     {"txtStudio", 1472, 101},
                     {"txtLingue", 1573, 251},
                     {"txtPartitaIva", 1824, 251},
                     {"txtIban", 2075, 251},
                     {"txtAltezza", 2326, 51},
                     {"txtPeso", 2377, 51},
                     {"txtOcchi", 2428, 51},
                     {"txtCapelli", 2479, 51},
                     {"txtVita", 2530, 251},
                     {"txtFianchi", 2781, 251},
                     {"txtTaglia", 3032, 251},
                     {"txtScarpe", 3283, 251},
                     {"txtEsperienze", 3534, 251},
                     {"txtDisponibilita", 3785, 251},
                     {"txtNote", 4036, 251},
                     {"lblFile01", 4287, 251},
                     {"lblFile02", 4538, 251},
                     {"lblFile03", 4789, 251},
                     {"lblDesc01", 5040, 251},
                     {"lblDesc02", 5291, 251},
                     {"lblDesc03", 5542, 251}},
                    5793);
    }

    void filmographyEntryFieldsSitAtTheirFixedOffsets()
    {
        checkLayout(filmographyLayout(),
                    {{"txtAnno", 0, 5},
                     {"txtTitolo", 5, 51},
                     {"txtGenere", 56, 29},
                     {"txtRegista", 85, 29},
                     {"txtDurata", 114, 29}},
                    143);
        // Ties the index constant to the field it must point at; adding a field before txtRegista,
        // now at index 3, would break it.
        QCOMPARE(filmographyLayout().name(filmographyPersonField), QStringLiteral("txtRegista"));
    }

    void encodesKnownBytesAtKnownOffsets()
    {
        Record card(dvdCardLayout());
        card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("  La città  "));
        card.setValue(QStringLiteral("txtPrezzo"), QStringLiteral("12,50 €"));
        card.setValue(QStringLiteral("lblDesc03"), QStringLiteral("Жx"));
        const QByteArray bytes = card.encode();
        QCOMPARE(bytes.size(), 3816);
        // Title at 0: trimmed before storing.
        QCOMPARE(quint8(bytes[0]), quint8(8));
        // One byte per character: the à is 0xE0, so the title takes 8 bytes where UTF-8 would need
        // 9.
        QCOMPARE(bytes.mid(1, 8), QByteArray("La citt\xe0"));
        // Price at 1787, euro sign as 0x80.
        QCOMPARE(quint8(bytes[1787]), quint8(7));
        QCOMPARE(bytes.mid(1788, 7), QByteArray("12,50 \x80"));
        // Last field at 3565: the Cyrillic letter stored as '?'.
        QCOMPARE(quint8(bytes[3565]), quint8(2));
        QCOMPARE(bytes.mid(3566, 2), QByteArray("?x"));
        // Every byte that is neither a length nor a text byte is zero.
        QByteArray expected(3816, '\0');
        put(expected, 0, 8, "La citt\xe0");
        put(expected, 1787, 7, "12,50 \x80");
        put(expected, 3565, 2, "?x");
        // Comparing the whole record also catches stray bytes in the fields that were never set.
        QCOMPARE(bytes, expected);
    }

    void cutsTextAtCapacityAndReadsTheCutTextBack()
    {
        Record entry(filmographyLayout());
        // The year field is 5 bytes with its length byte, so 4 of these 9 characters fit; of the
        // 80 letters of the title, 50 do.
        entry.setValue(QStringLiteral("txtAnno"), QStringLiteral("1960-1961"));
        entry.setValue(QStringLiteral("txtTitolo"), QString(80, QLatin1Char('t')));
        const QByteArray bytes = entry.encode();
        QCOMPARE(quint8(bytes[0]), quint8(4));
        QCOMPARE(bytes.mid(1, 4), QByteArray("1960"));
        // The title starts at 5. Its length byte must give the length after the cut, 50, or a
        // reader would run into the next field.
        QCOMPARE(quint8(bytes[5]), quint8(50));
        const Record back = Record::decode(filmographyLayout(), bytes);
        QCOMPARE(back.value(QStringLiteral("txtAnno")), QStringLiteral("1960"));
        QCOMPARE(back.value(QStringLiteral("txtTitolo")), QString(50, QLatin1Char('t')));
    }

    void roundTripsEveryField()
    {
        const RecordLayout& layout = personCardLayout();
        Record card(layout);
        // Texts are cut to the capacity beforehand, so that encode() has nothing to drop and both
        // sides can be compared. The birth date field holds 10 characters, just enough for "Valore
        // 2 è".
        for (int i = 0; i < layout.fieldCount(); ++i)
            card.setAt(i, QStringLiteral("Valore %1 è").arg(i).left(layout.capacity(i)));
        const Record back = Record::decode(layout, card.encode());
        for (int i = 0; i < layout.fieldCount(); ++i)
            QCOMPARE(back.at(i), card.at(i));
        // With room for one character, "Valore 1 è" was cut to its first letter.
        QCOMPARE(back.value(QStringLiteral("txtSesso")), QStringLiteral("V"));
    }

    void trimsOnReadingToo()
    {
        QByteArray bytes(143, '\0');
        // Put by hand, because encode() would trim the blanks before storing them and decode()
        // would have nothing to trim.
        put(bytes, 5, 9, "\t  Roma \r\n");
        QCOMPARE(Record::decode(filmographyLayout(), bytes).value(QStringLiteral("txtTitolo")), QStringLiteral("Roma"));
    }

    void clampsALengthByteAboveTheCapacity()
    {
        // The year field holds 4 characters: a length of 200 reads 4 bytes, not the
        // title that follows.
        QByteArray bytes(143, '\0');
        put(bytes, 0, 200, "1999");
        // Here the length is below the text: 5 for six letters, so decoding must stop at "Titol".
        put(bytes, 5, 5, "Titolo");
        const Record entry = Record::decode(filmographyLayout(), bytes);
        QCOMPARE(entry.value(QStringLiteral("txtAnno")), QStringLiteral("1999"));
        QCOMPARE(entry.value(QStringLiteral("txtTitolo")), QStringLiteral("Titol"));
        // The last field with length 255 stops at the end of the record.
        QByteArray last(143, 'z');
        // The field starts at 114 and holds 28 characters, so its last byte is 142, the last of
        // the record; following the 255 would read far past the array.
        last[114] = char(255);
        QCOMPARE(Record::decode(filmographyLayout(), last).value(QStringLiteral("txtDurata")),
                 QString(28, QLatin1Char('z')));
    }

    void decodesAShortRecordWithoutReadingPastIt()
    {
        QByteArray bytes(143, '\0');
        put(bytes, 0, 4, "2001");
        put(bytes, 5, 20, "Odissea nello spazio");
        // Cut inside the title: its length byte says 20, only 7 bytes remain.
        const Record cut = Record::decode(filmographyLayout(), bytes.left(13));
        // The year lies wholly before the cut, so it must come through untouched.
        QCOMPARE(cut.value(QStringLiteral("txtAnno")), QStringLiteral("2001"));
        // The title's length byte is at 5 and its text starts at 6; of 13 bytes, 6 to 12 remain,
        // which spell "Odissea".
        QCOMPARE(cut.value(QStringLiteral("txtTitolo")), QStringLiteral("Odissea"));
        // This field would start at 56, beyond the 13 bytes kept, and reads as empty.
        QCOMPARE(cut.value(QStringLiteral("txtGenere")), QString());
        const Record none = Record::decode(filmographyLayout(), QByteArray());
        for (int i = 0; i < none.layout().fieldCount(); ++i)
            QVERIFY(none.at(i).isEmpty());
    }

    void unknownFieldNamesAreHarmless()
    {
        Record card(dvdCardLayout());
        card.setValue(QStringLiteral("txtNonEsiste"), QStringLiteral("x"));
        QCOMPARE(card.value(QStringLiteral("txtNonEsiste")), QString());
        // Setting an unknown name must not touch the record: it still encodes to nothing but
        // zeros.
        QCOMPARE(card.encode(), QByteArray(3816, '\0'));
    }

    void aWriteTheDiscTakesInPartLeavesTheFileAsItWas_data()
    {
        // A loan record (226 bytes); the file holds `records` of them and a
        // `tail` of bytes that make no record; `position` 0 appends; the disc
        // takes the file up to `room` bytes.
        constexpr int size = 226;
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("tail");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("room");
        // The file is 452 bytes long and may grow to 480, so 28 bytes of the new record land
        // before the write fails.
        QTest::newRow("append, part taken") << 2 << 0 << 0 << 2 * size + 28;
        QTest::newRow("append, nothing taken") << 2 << 0 << 0 << 2 * size;
        // The record starts at 452, over the 10 tail bytes: the 28 bytes taken destroy the tail
        // and add 18 more, so undoing this means putting the tail back as well as shortening the
        // file.
        QTest::newRow("append over an incomplete tail, part taken") << 2 << 10 << 0 << 2 * size + 28;
        QTest::newRow("append to an empty file, one byte taken") << 0 << 0 << 0 << 1;
        // Record 2 starts at 226 and the limit is 254: 28 old bytes are overwritten in the middle
        // of the file, where shortening it would not restore them.
        QTest::newRow("overwrite inside the file, part taken") << 3 << 0 << 2 << size + 28;
        QTest::newRow("overwrite of the first record, all but a byte taken") << 3 << 0 << 1 << size - 1;
        // The file is 236 bytes and the limit 326: of the 100 bytes taken, 10 replace the tail and
        // 90 extend the file.
        QTest::newRow("overwrite that extends the file, part taken") << 1 << 10 << 2 << size + 100;
    }

    void aWriteTheDiscTakesInPartLeavesTheFileAsItWas()
    {
        QFETCH(int, records);
        QFETCH(int, tail);
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        QFETCH(int, position);
        QFETCH(int, room);
        constexpr int size = 226;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Western.prestiti"));
        QByteArray before;
        // Each record is filled with its own letter, so a write that lands in the wrong place
        // shows in the comparison.
        for (int i = 0; i < records; ++i)
            before += QByteArray(size, char('a' + i));
        before += QByteArray(tail, '~');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), before.size());
        }
        // Padded to the full record size with a letter that the old contents do not use, so that
        // old and new bytes cannot be confused.
        const QByteArray record = QByteArray("Anna Rossi").leftJustified(size, 'N');

        RecordFile file(path, size);
        QVERIFY(file.open());
        // Starts as true, so the check below passes only if the write itself reports failure.
        bool written = true;
        {
            // The disc takes the file up to `room` bytes: a write that crosses
            // that length takes only the bytes below it, and the next fails.
            FileSizeLimit full(room);
            // append() reports success by a position above 0, overwrite() by true. The limit ends
            // with this block, so it does not affect the reading back or the second attempt.
            written = position == 0 ? file.append(record) > 0 : file.overwrite(position, record);
        }
        QVERIFY(!written);
        QVERIFY(!file.errorString().isEmpty());
        QCOMPARE(fileBytes(path), before);
        // Only whole records count: with 2 records and a tail of 10 bytes the answer is still 2.
        QCOMPARE(file.count(), qint64(records));

        // With room again the same write goes through whole, at the same place.
        const qint64 at = position == 0 ? records + 1 : position;
        QVERIFY(position == 0 ? file.append(record) == at : file.overwrite(position, record));
        QByteArray after = before;
        // Replaces as many old bytes as exist from the record's start, at most one record: 226
        // inside the file, 0 for an append without a tail. Appending over the 10-byte tail
        // replaces 10 bytes at 452, and the file grows from 462 to 678.
        after.replace(int((at - 1) * size), std::min<int>(size, int(before.size() - (at - 1) * size)), record);
        QCOMPARE(fileBytes(path), after);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
