// BlockHeights against a plain list of heights: after each change, every prefix sum and
// every lookup by offset agree with summing the list.
#include "platform/richtext/blockheights.h"

#include <QTest>

#include <numeric>
#include <random>

using namespace tarvex;

namespace {

using Units = BlockHeights::Units;

// The last index whose top is at or above offset, by walking the list.
int naiveIndexAt(const std::vector<Units> &heights, Units offset)
{
    // The walk does not stop early, so of several paragraphs with the same top the last wins.
    // Heights 5, 0, 7 have tops 0, 5, 5, and offset 5 gives index 2. An empty list gives 0.
    Units top = 0;
    int found = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (top <= offset)
            found = int(i);
        top += heights[i];
    }
    return found;
}

// A failed QCOMPARE leaves only this function, so the caller has to ask whether the test has
// failed.
void compare(const BlockHeights &tree, const std::vector<Units> &heights)
{
    QCOMPARE(tree.count(), int(heights.size()));
    QCOMPARE(tree.total(), std::accumulate(heights.begin(), heights.end(), Units(0)));
    Units top = 0;
    // The loop runs one past the last paragraph, because before(count) is valid and must equal the
    // total.
    for (size_t i = 0; i <= heights.size(); ++i) {
        QCOMPARE(tree.before(int(i)), top);
        if (i < heights.size()) {
            QCOMPARE(tree.height(int(i)), heights[i]);
            // Just inside, at the top of and just past the paragraph.
            for (Units offset : {top, top + heights[i] / 2, top + heights[i]})
                QCOMPARE(tree.indexAt(offset), naiveIndexAt(heights, offset));
            top += heights[i];
        }
    }
    // An offset far below the end gives the last paragraph, or 0 when there is none.
    QCOMPARE(tree.indexAt(top + 1000), std::max(0, int(heights.size()) - 1));
}

} // namespace

class TestBlockHeights : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithAPlainList_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("zeros"); // hidden paragraphs have no height
        QTest::newRow("from empty") << 0 << 1u << false;
        QTest::newRow("one paragraph") << 1 << 2u << false;
        QTest::newRow("a power of two") << 64 << 3u << false;
        QTest::newRow("an odd count") << 1001 << 4u << false;
        QTest::newRow("with zero heights") << 300 << 5u << true;
    }

    void agreesWithAPlainList()
    {
        QFETCH(int, start);
        QFETCH(unsigned, seed);
        QFETCH(bool, zeros);
        // With a fixed seed the generator repeats the same sequence, so a failing row fails the
        // same way again.
        std::mt19937 random(seed);
        // With zeros on, about one height in three is 0; the others lie between 1 and 2000.
        const auto height = [&] {
            return zeros && random() % 3 == 0 ? 0 : 1 + Units(random() % 2000);
        };
        std::vector<Units> heights;
        for (int i = 0; i < start; ++i)
            heights.push_back(height());
        BlockHeights tree;
        tree.assign(heights);
        compare(tree, heights);
        for (int step = 0; step < 60; ++step) {
            const int count = int(heights.size());
            // An empty list always takes the other branch, since a remainder by a count of 0 is
            // undefined.
            if (count > 0 && random() % 2 == 0) {
                const int at = int(random() % unsigned(count));
                const Units h = height();
                tree.set(at, h);
                heights[size_t(at)] = h;
            } else {
                // The position may equal the count, which appends.
                const int at = count ? int(random() % unsigned(count + 1)) : 0;
                // At most four paragraphs go, and no more than remain: with two left after the
                // position, the remainder by 3 gives 0 to 2.
                const int removed = int(random() % unsigned(std::min(count - at, 4) + 1));
                const int inserted = int(random() % 4);
                const Units h = height();
                tree.replace(at, removed, inserted, h);
                // Erasing before inserting at the same index mirrors a replacement, with the new
                // paragraphs all sharing one height.
                heights.erase(heights.begin() + at, heights.begin() + at + removed);
                heights.insert(heights.begin() + at, size_t(inserted), h);
            }
            compare(tree, heights);
            // Stopping at the first mismatch keeps later steps from burying it under further
            // failures.
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestBlockHeights)
#include "tst_blockheights.moc"
