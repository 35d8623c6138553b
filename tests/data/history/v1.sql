-- History database of schema version 1: no ping table, no content column,
-- a trigger that deletes only check rows.
create table zvn_version (version  INTEGER);
insert into  zvn_version (version) values (1);
create table zvn_items   (guid TEXT PRIMARY KEY, address TEXT, description TEXT);
create table zvn_stats   (guid TEXT, timestamp TEXT, result INTEGER, checksum INTEGER, size INTEGER);
create trigger delete_related after delete on zvn_items
begin
  delete from zvn_stats where guid = old.guid;
end;
insert into zvn_items values ('{11111111-1111-1111-1111-111111111111}', 'http://127.0.0.1/a', 'Item ''A''');
insert into zvn_items values ('{22222222-2222-2222-2222-222222222222}', 'http://127.0.0.1/b', 'Änderung ☃');
insert into zvn_stats values ('{11111111-1111-1111-1111-111111111111}', '2019-05-01 10:00:00', 0, 4294967295, 1024);
insert into zvn_stats values ('{11111111-1111-1111-1111-111111111111}', '2019-05-02 10:00:00', 1, 305419896, 2048);
insert into zvn_stats values ('{22222222-2222-2222-2222-222222222222}', '2019-05-01 11:30:00', 14, 0, 0);
