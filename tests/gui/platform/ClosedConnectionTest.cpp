// The X server's end of the program's connection, judged from the fault
// handler: only the program's own connection tells that its server has gone,
// as a new server may listen at the same name by then.
#include "ui/platform/ClosedConnection.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One run of the first test: the flags choose its steps, and `gone` is the answer expected. In
// every row `gone` equals `serverCloses`, since a new listener must not change the answer.
struct ConnectionCase
{
    const char *name;
    bool abstract;         // the name in the abstract namespace, not a file
    bool serverCloses;     // the server's end of the connection goes
    bool newServerListens; // then another server listens at the same name
    bool gone;
};

const ConnectionCase kCases[] = {
    {"OpenFile", false, false, false, false},
    {"ClosedFile", false, true, false, true},
    {"ClosedFileWithANewServerThere", false, true, true, true},
    {"OpenAbstract", true, false, false, false},
    {"ClosedAbstract", true, true, false, true},
    {"ClosedAbstractWithANewServerThere", true, true, true, true},
};

// Found by GoogleTest through the argument's namespace, so a failure shows the case's name instead
// of its raw bytes.
void PrintTo(const ConnectionCase &connection, std::ostream *out)
{
    *out << connection.name;
}

// A descriptor closed with its owner.
struct Descriptor
{
    int fd = -1;
    ~Descriptor() { reset(); }
    // Without an argument it leaves -1, so the destructor closes nothing a second time.
    void reset(int to = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = to;
    }
};

class ClosedConnection : public ::testing::TestWithParam<ConnectionCase>
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, hence the mutable string. Abstract names
        // contain this folder too, which keeps them apart from other runs.
        std::string pattern = (std::filesystem::temp_directory_path() / "anim-socket-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/X0";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns the length to bind or connect with. A file name counts its closing null; an abstract
    // one starts with a null instead and has no closing one, as every byte counted belongs to the
    // name. With a path of 30 characters both give 2 + 31 = 33.
    socklen_t addressOf(sockaddr_un &address) const
    {
        address = {};
        address.sun_family = AF_UNIX;
        const std::size_t start = GetParam().abstract ? 1 : 0;
        path_.copy(address.sun_path + start, sizeof address.sun_path - start - 1);
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path_.size() +
                                      (GetParam().abstract ? 0 : 1));
    }
    int listening() const
    {
        sockaddr_un address;
        const socklen_t length = addressOf(address);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The backlog lets connect() finish before accept() is called, so one thread can play both
        // ends.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(fd, 1) != 0)
            ADD_FAILURE() << "cannot listen at " << path_;
        return fd;
    }
    int connected() const
    {
        sockaddr_un address;
        const socklen_t length = addressOf(address);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), length) != 0)
            ADD_FAILURE() << "cannot connect to " << path_;
        return fd;
    }

    std::string folder_;
    std::string path_;
};

TEST_P(ClosedConnection, IsSeenOnTheProgramsOwnConnection)
{
    Descriptor server{listening()};
    Descriptor client{connected()};
    Descriptor accepted{::accept(server.fd, nullptr, nullptr)};
    ASSERT_GE(accepted.fd, 0);
    if (GetParam().serverCloses) {
        // This closes the server's end of the client's connection; closing the listener next frees
        // an abstract name for a new server.
        accepted.reset();
        server.reset();
    }
    if (GetParam().newServerListens) {
        // A socket's file outlives the socket, and bind() fails while it is there. For an abstract
        // name there is no file, and this does nothing.
        std::filesystem::remove(path_);
        server.reset(listening());
    }
    EXPECT_EQ(ConnectionClosedByServer(path_.c_str()), GetParam().gone);
}

// The connection really is closed here, so a true answer could only come from matching the wrong
// name: a sibling (X1), one character more (X00) or one less (X).
TEST_P(ClosedConnection, IsNotTakenForAnotherSocketsConnection)
{
    Descriptor server{listening()};
    Descriptor client{connected()};
    Descriptor accepted{::accept(server.fd, nullptr, nullptr)};
    accepted.reset();
    EXPECT_FALSE(ConnectionClosedByServer((folder_ + "/X1").c_str()));
    EXPECT_FALSE(ConnectionClosedByServer((path_ + "0").c_str()));
    EXPECT_FALSE(ConnectionClosedByServer(path_.substr(0, path_.size() - 1).c_str()));
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sockets, ClosedConnection, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
