# The portable zip's README.txt, written for the people who unpack it: the
# text of WindowsReadme.txt with the version filled in and Windows line
# ends, for Notepad:
#   cmake -DINPUT=WindowsReadme.txt -DVERSION=1.0.0 -DOUTPUT=README.txt -P this
file(READ ${INPUT} text)
string(CONFIGURE "${text}" text @ONLY)
# A checkout with Windows line ends must not get doubled carriage returns.
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
