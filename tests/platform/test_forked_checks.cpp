// The helpers that run a test's body in a forked child: a check failing in the child fails the
// test that forked it, whatever the child's exit code; a body whose checks hold adds nothing.
#include "platform/form.h"
#include "test_support.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest-spi.h>

#include <unistd.h>

#include <string>

namespace {

// (The statements checked for failures cannot name a test's locals.)
std::string folder_of_the_test;

TEST(forked_checks, a_check_failing_in_a_child_fails_the_test_that_forked_it) {
    folder_of_the_test = make_temp_folder();
    EXPECT_NONFATAL_FAILURE(run_with_time_limit(20,
                                                [] {
                                                    ADD_FAILURE() << "seen in the time-limited child";
                                                    return 0;
                                                }),
                            "seen in the time-limited child");
    // Said at once: the child may be ended by its limit before it returns.
    EXPECT_NONFATAL_FAILURE(run_with_time_limit(1,
                                                [] {
                                                    ADD_FAILURE() << "seen before the limit ended the child";
                                                    for (;;)
                                                        pause();
                                                    return 0;
                                                }),
                            "seen before the limit ended the child");
    // The watcher of every form a test shows, in a child.
    EXPECT_NONFATAL_FAILURE(run_with_time_limit(60,
                                                [] {
                                                    form_base f;
                                                    f.setWindowTitle("Cut");
                                                    f.resize(300, 100);
                                                    auto* label = new QLabel("A caption far wider than its label", &f);
                                                    label->setGeometry(10, 10, 20, 20);
                                                    f.show();
                                                    f.hide();
                                                    return 0;
                                                }),
                            "showed its text cut");
    EXPECT_NONFATAL_FAILURE(run_with_file_size_limit(100,
                                                     [] {
                                                         EXPECT_EQ(1, 2) << "seen in the size-limited child";
                                                         return 0;
                                                     }),
                            "seen in the size-limited child");
    EXPECT_NONFATAL_FAILURE(run_unable_to_write(folder_of_the_test,
                                                [] {
                                                    ADD_FAILURE() << "seen in the child that cannot write";
                                                    return 1;
                                                }),
                            "seen in the child that cannot write");
}

TEST(forked_checks, a_body_whose_checks_hold_gives_its_exit_code_and_nothing_else) {
    const std::string folder = make_temp_folder();
    const auto body = [] {
        EXPECT_EQ(1 + 1, 2);
        return 7;
    };
    EXPECT_EQ(run_with_time_limit(20, body), 7);
    EXPECT_EQ(run_with_file_size_limit(100, body), 7);
    EXPECT_EQ(run_unable_to_write(folder, body), 7);
}

// The library converts and scales large pictures on its pool of threads. A child has none of
// the parent's threads: a pool that still counts them must not leave the child waiting for ever.
TEST(forked_checks, a_child_draws_large_pictures_after_the_parent_did) {
    const auto convert = [] {
        QImage picture(2400, 2400, QImage::Format_ARGB32);
        picture.fill(0xFF336699);
        const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
        const QImage scaled = picture.scaled(1700, 1700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return converted.pixel(5, 5) == scaled.pixel(5, 5) ? 0 : 1;
    };
    ASSERT_EQ(convert(), 0);
    EXPECT_EQ(run_with_time_limit(20, convert), 0);
    EXPECT_EQ(run_with_file_size_limit(1 << 20, convert), 0);
}

} // namespace
