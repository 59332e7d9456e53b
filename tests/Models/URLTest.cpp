#include "FileURL.h"
#include "URLSyntax.h"

#include <gtest/gtest.h>

namespace tessly::test {

TEST(AbsoluteURL, isASchemeAColonAndWhatURLSyntaxAllows)
{
    for (const QByteArrayView url :
         {"mailto:someone", "tel:12345", "note:1", "a:", "x+y-z.1:rest", "http://", "HTTP://HOST",
          "localhost:8080", "http://user:secret@host:80/a/b;c?d=/e?#f/g?", "http://[::1]:80/",
          "file:///tmp/b%20c.png", "x:/a//b", "x:a/b/c", "x:?a/b", "x://h?a/b", "x://h#/"}) {
        EXPECT_TRUE(isAbsoluteURL(url)) << url.data();
    }
}

TEST(AbsoluteURL, isNothingElse)
{
    for (const QByteArrayView text : {"",
                                      ":",
                                      "hello",
                                      "hello world",
                                      "12:30",
                                      "Note: buy milk",
                                      "-a:b",
                                      "a b:c",
                                      "a/b:c",
                                      "/tmp/a",
                                      "//host/path",
                                      "http://a b",
                                      "a:b c",
                                      "a:b\tc",
                                      "a:b\nc",
                                      "a:%",
                                      "a:%4",
                                      "a:%4g",
                                      "a:<b>",
                                      "a:\"b\"",
                                      "a:{b}",
                                      "a:b|c",
                                      "a:b\\c",
                                      "C:\\folder",
                                      "a:b^c",
                                      "a:`",
                                      "a:b#c#d",
                                      "http://[::1",
                                      "http://h:8x/",
                                      "http://\xc3\xa9.example/",
                                      "\xc3\xa9:a"}) {
        EXPECT_FALSE(isAbsoluteURL(text)) << text.data();
    }
    EXPECT_FALSE(isAbsoluteURL(QByteArrayView("a:b\0c", 5)));
}

TEST(AbsoluteURL, mayBeAsLargeAsACopyCanBe)
{
    EXPECT_TRUE(isAbsoluteURL("data:image/png;base64," + QByteArray(25'000'000, 'A')));
    EXPECT_TRUE(isAbsoluteURL("x:a" + QByteArray(25'000'000, '/')));
    EXPECT_FALSE(isAbsoluteURL("x:a" + QByteArray(25'000'000, '/') + ' '));
    EXPECT_FALSE(isAbsoluteURL(QByteArray(25'000'000, 'x')));
}

TEST(URLSyntax, findsTheSchemeAndThePath)
{
    const auto check = [](QByteArrayView url, QByteArrayView scheme, QByteArrayView path) {
        const auto syntax = URLSyntax::parse(url);
        ASSERT_TRUE(syntax) << url.data();
        EXPECT_EQ(syntax->scheme, scheme) << url.data();
        EXPECT_EQ(syntax->path, path) << url.data();
    };
    check("http://host/a/b?c#d", "http", "/a/b");
    check("http://host?c/d", "http", "");
    check("http://host#c/d", "http", "");
    check("mailto:someone@example.org?subject=x", "mailto", "someone@example.org");
    check("file:/a", "file", "/a");
    check("a/b:c", "", "a/b:c");
    check("//host/a", "", "/a");
    check("?a", "", "");
}

TEST(FileURL, givesThePathAndTheNamePercentDecoded)
{
    const auto check = [](QByteArrayView url, const QByteArray& path, const QByteArray& name) {
        EXPECT_EQ(FileURL::parse(url), (FileURL{path, name})) << url.data();
    };
    check("file:///Users/a/Report.pdf", "/Users/a/Report.pdf", "Report.pdf");
    check("file:///tmp/b%20c.png", "/tmp/b c.png", "b c.png");
    check("file://host/share/x", "/share/x", "x");
    check("file:/tmp/x", "/tmp/x", "x");
    check("file:///tmp/caf%C3%a9", "/tmp/caf\xc3\xa9", "caf\xc3\xa9");
    check("file:///tmp/caf%E9", "/tmp/caf\xe9", "caf\xe9");
    check("file:///tmp/50%25", "/tmp/50%", "50%");
    check("file:///tmp/a%2Fb", "/tmp/a/b", "a/b");
    check("file:///tmp/a%00b", "/tmp/a%00b", "a%00b");
    check("file:///tmp/a%3Fb?query#fragment", "/tmp/a?b", "a?b");
    check("/tmp/a", "/tmp/a", "a");
}

TEST(FileURL, ofAFolderHasNoSlashAtItsEnd)
{
    EXPECT_EQ(FileURL::parse("file:///tmp/folder/"), (FileURL{"/tmp/folder", "folder"}));
    EXPECT_EQ(FileURL::parse("file:///tmp/folder//"), (FileURL{"/tmp/folder", "folder"}));
    EXPECT_EQ(FileURL::parse("file:///"), (FileURL{"/", "/"}));
    EXPECT_EQ(FileURL::parse("file://host"), (FileURL{"", ""}));
}

TEST(FileURL, isNoneForWhatIsNoURL)
{
    for (const QByteArrayView text :
         {"", "file:///tmp/a b", "file:///tmp/caf\xc3\xa9", "file:///tmp/%zz", "a:b:\x7f"}) {
        EXPECT_EQ(FileURL::parse(text), std::nullopt) << text.data();
    }
}

} // namespace tessly::test
