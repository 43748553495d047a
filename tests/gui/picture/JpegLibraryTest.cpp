// libjpeg loaded on first use: every function the decoding calls bound to
// the library itself, once for every thread.
#include "ui/picture/JpegLibrary.h"

#include <QString>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;

} // namespace

// The tests link libjpeg themselves, so each function the loader finds is
// the one this program's own references reach.
TEST(JpegLibrary, BindsEveryFunctionToTheLibrarysOwn)
{
    QString reason;
    const JpegFunctions *jpeg = LoadJpegLibrary(&reason);
    ASSERT_NE(jpeg, nullptr) << reason.toStdString();
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(jpeg->stdError, &jpeg_std_error);
    EXPECT_EQ(jpeg->createDecompress, &jpeg_CreateDecompress);
    EXPECT_EQ(jpeg->memSrc, &jpeg_mem_src);
    EXPECT_EQ(jpeg->readHeader, &jpeg_read_header);
    EXPECT_EQ(jpeg->startDecompress, &jpeg_start_decompress);
    EXPECT_EQ(jpeg->readScanlines, &jpeg_read_scanlines);
    EXPECT_EQ(jpeg->finishDecompress, &jpeg_finish_decompress);
    EXPECT_EQ(jpeg->destroyDecompress, &jpeg_destroy_decompress);
}

// Pictures are decoded on the read-ahead thread and the main one: the first
// calls may come at once, and all get the one table.
TEST(JpegLibrary, LoadsOnceForThreadsCallingAtOnce)
{
    std::vector<const JpegFunctions *> tables(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&tables, i] {
            QString reason;
            tables[i] = LoadJpegLibrary(&reason);
        });
    for (std::thread &thread : threads)
        thread.join();
    QString reason;
    const JpegFunctions *again = LoadJpegLibrary(&reason);
    ASSERT_NE(again, nullptr);
    for (const JpegFunctions *table : tables)
        EXPECT_EQ(table, again);
}
