/*
 * Keeps the choice of geology columns as one bit per GeologyField and turns it to and from names.
 * Each column's key and caption come from one table in the enum's order. FromList reads a comma
 * list of names to show or to hide. HiddenKeys and WithHidden carry the hidden set through
 * settings. For narrows a choice to what a borehole's file can fill. FieldNamed is the lookup both
 * readers share, so a name matches the same way in each.
 */
#include "host/drawing/GeologyColumns.h"

#include <optional>
#include <stdexcept>

#include "host/geology/BedBorehole.h"

namespace {

// Key and Caption index the table below by the enumerator's value, so its rows must stay in
// GeologyField's order.
struct Names {
  const char16_t* key;
  const char16_t* caption;
};

// By GeologyField.
constexpr Names kNames[kGeologyFields] = {
    {u"scale", u"標尺"},         {u"elevation", u"標高"}, {u"thickness", u"層厚"},
    {u"depth", u"深度"},         {u"column", u"柱状図"},  {u"soil", u"土質名"},
    {u"colour", u"色調"},        {u"density", u"相対密度・相対稠度"},
    {u"description", u"記事"},   {u"water", u"孔内水位"}, {u"blows", u"打撃回数"},
    {u"n", u"N値"},              {u"vp", u"P波速度"},     {u"vs", u"S波速度"},
};

std::optional<GeologyField> FieldNamed(const QString& name) {
  for (const GeologyField field : GeologyColumns::All()) {
    // A key matches in any case, a caption only exactly. The first match in All's order wins.
    if (name.compare(GeologyColumns::Key(field), Qt::CaseInsensitive) == 0 || name == GeologyColumns::Caption(field)) {
      return field;
    }
  }
  return std::nullopt;
}

}  // namespace

GeologyColumns GeologyColumns::ForSection() {
  GeologyColumns columns;
  // Every bit is cleared first, so the result holds these five alone.
  for (const GeologyField field : All()) columns.Show(field, false);
  for (const GeologyField field : {GeologyField::Pattern, GeologyField::Soil, GeologyField::Colour,
                                   GeologyField::WaterLevel, GeologyField::NValue}) {
    columns.Show(field, true);
  }
  return columns;
}

GeologyColumns GeologyColumns::For(const BedBorehole& geology) const {
  // Starts from this choice, so it can only hide. A column turned off stays off even where the
  // borehole has its data.
  GeologyColumns columns = *this;
  if (!geology.collarElevation) columns.Show(GeologyField::Elevation, false);
  if (geology.pWaveVelocities.empty()) columns.Show(GeologyField::PWave, false);
  if (geology.sWaveVelocities.empty()) columns.Show(GeologyField::SWave, false);
  return columns;
}

QString GeologyColumns::Key(GeologyField field) { return QString::fromStdU16String(kNames[Index(field)].key); }

QString GeologyColumns::Caption(GeologyField field) {
  return QString::fromStdU16String(kNames[Index(field)].caption);
}

std::array<GeologyField, kGeologyFields> GeologyColumns::All() {
  std::array<GeologyField, kGeologyFields> all{};
  for (size_t i = 0; i < kGeologyFields; ++i) all[i] = static_cast<GeologyField>(i);
  return all;
}

GeologyColumns GeologyColumns::FromList(const QString& list) {
  // Empty items are dropped, so "scale,,depth" names two columns, and "," alone is refused as an
  // empty list.
  const QStringList names = list.split(u',', Qt::SkipEmptyParts);
  if (names.isEmpty()) throw std::invalid_argument("柱状図の列が指定されていません");
  // The first name sets the list's kind. For example, "-vp,-vs" starts with every column shown and
  // hides two, while "scale,-vp" throws at its second name.
  const bool hiding = names.front().trimmed().startsWith(u'-');
  GeologyColumns columns;
  if (!hiding) columns.shown_.reset();
  for (const QString& each : names) {
    QString name = each.trimmed();
    if (name.startsWith(u'-') != hiding) {
      throw std::invalid_argument("柱状図の列は、描く列か、「-」を付けた描かない列のどちらかだけを並べてください: " +
                                  list.toStdString());
    }
    // Only one "-" is removed, so "--vp" looks up "-vp" and is reported as no column.
    if (hiding) name.remove(0, 1);
    const std::optional<GeologyField> field = FieldNamed(name);
    if (!field) {
      QStringList keys;
      for (const GeologyField known : All()) keys << Key(known);
      throw std::invalid_argument("柱状図の列「" + name.toStdString() + "」はありません (" +
                                  keys.join(QStringLiteral(", ")).toStdString() + ")");
    }
    columns.Show(*field, !hiding);
  }
  return columns;
}

QStringList GeologyColumns::HiddenKeys() const {
  QStringList keys;
  for (const GeologyField field : All()) {
    if (!Shows(field)) keys << Key(field);
  }
  return keys;
}

// Starts with every column shown and, unlike FromList, skips unknown keys. A key no longer known
// is dropped, and a column the list does not name is shown.
GeologyColumns GeologyColumns::WithHidden(const QStringList& keys) {
  GeologyColumns columns;
  for (const QString& key : keys) {
    if (const std::optional<GeologyField> field = FieldNamed(key)) columns.Show(*field, false);
  }
  return columns;
}
