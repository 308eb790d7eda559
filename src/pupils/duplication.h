// Copies of one file, one per ticked pupil, named after a prefix and the pupil's label:
//   fiche.doc, prefix "fiche", pupil " DUPONT Jean"  ->  "fiche_ DUPONT Jean.doc"
// The extension is the chosen name's from its last dot, or none.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pupils {

// The name of the chosen file cut at its last dot: "fiche.docx" -> "fiche" and ".docx",
// "lisezmoi" -> "lisezmoi" and "". A leading dot starts no extension (".profil").
struct NameParts {
  QString stem;
  QString extension;
};
NameParts splitFileName(const QString& fileName);

struct CopyTarget {
  QString shown;  // the line of the list of copies made: prefix, "_", the label
  QString path;   // where the copy goes
  QString label;  // the pupil's label
  QString skip;   // why this copy is not made (its name is another pupil's); empty if it is
};

struct DuplicationPlan {
  QString source;                   // the file to copy
  QByteArray bytes;                 // its content, read once
  QString error;                    // why it cannot be read; empty when it was read
  std::vector<CopyTarget> targets;  // one per ticked pupil, in list order
  int existing = 0;                 // distinct regular files already present before the copies
};

// Reads the source and names the copies to make into `destination` for the ticked `labels`.
// Each name is made safe as a whole (prefix, "_", label, extension); the list shows it as
// made, without extension.
DuplicationPlan planCopies(const QString& source, const QString& destination, const QString& prefix,
                           const QStringList& labels);

struct DuplicationOutcome {
  QStringList made;  // the lines for the list of copies, one per copy written
  QString error;     // the French message naming the copies not made and why (the first 20); empty if none
  QString details;   // every copy not made and why, when the message names only the first 20
};

// Writes each copy whole (nothing when the source could not be read). A file present before the copies
// started is replaced only when `replaceExisting`, else left as it is; a copy made earlier in
// the same run (two pupils of one label) is simply written again. A copy that cannot be
// written (a name too long, a link planted at its name, a full disk) is that pupil's: the
// old file stays as it was, the others are made, and `error` lists who was skipped and why.
DuplicationOutcome copyForPupils(const DuplicationPlan& plan, bool replaceExisting);

// The question asked once before replacing `count` files that are already there.
QString replaceQuestion(int count);

}  // namespace pupils
