// A numbered file on a file system whose rename cannot refuse to replace (as the kernel
// answers there, EINVAL): the hard link takes the name instead, never over an existing file,
// and the private name goes.
#include "NumberedFile.h"
#include "support/ChildProcess.h"
#include "support/FilesOnDisk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

#if defined(__x86_64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned ThisArchitecture = 0;
#endif

// From here on, this process's renameat2 fails with EINVAL, as on such a file system.
bool RenameCannotRefuseToReplace()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(NumberedFile, WhereRenameCannotRefuseToReplaceAHardLinkPublishesItAndThePrivateNameGoes)
{
    if (ThisArchitecture == 0)
        GTEST_SKIP() << "no system call filter written for this architecture";
    const TempFolder temp("numbered-file");
    const fs::path& folder = temp.Path();
    WriteAll(folder / "Beleg-0001.pdf", "erster");

    // Each end is _exit: the file's own end must not tidy up what Publish left.
    ChildProcess child([&]() -> int {
        if (!RenameCannotRefuseToReplace())
            ::_exit(2);
        Files::NumberedFile file;
        if (file.Create(folder.string()) != 0 || ::write(file.Descriptor(), "zweiter", 7) != 7)
            ::_exit(3);
        std::uint64_t number = 1;
        std::string path;
        const int code = file.Publish("Beleg-", ".pdf", number, path);
        ::_exit(code == 0 && path == (folder / "Beleg-0002.pdf").string() && number == 3 ? 0 : 4);
    });
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Beleg-0001.pdf", "Beleg-0002.pdf"}));
    EXPECT_EQ(ReadAll(folder / "Beleg-0001.pdf"), "erster");
    EXPECT_EQ(ReadAll(folder / "Beleg-0002.pdf"), "zweiter");
}

}  // namespace
