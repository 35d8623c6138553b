-- History database of schema version 2: a ping table without ping_ip, the
-- trigger deleting from both history tables, no content column.
create table zvn_version (version  INTEGER);
insert into  zvn_version (version) values (2);
create table zvn_items   (guid TEXT PRIMARY KEY, address TEXT, description TEXT);
create table zvn_stats   (guid TEXT, timestamp TEXT, result INTEGER, checksum INTEGER, size INTEGER);
create table zvn_ping    (guid TEXT, timestamp TEXT, ping_result INTEGER, ping_resp INTEGER);
create trigger delete_related after delete on zvn_items
begin
  delete from zvn_stats where guid = old.guid;
  delete from zvn_ping  where guid = old.guid;
end;
insert into zvn_items values ('{11111111-1111-1111-1111-111111111111}', 'http://127.0.0.1/a', 'Item ''A''');
insert into zvn_items values ('{22222222-2222-2222-2222-222222222222}', 'http://127.0.0.1/b', 'Änderung ☃');
insert into zvn_stats values ('{11111111-1111-1111-1111-111111111111}', '2019-05-01 10:00:00', 0, 4294967295, 1024);
insert into zvn_stats values ('{11111111-1111-1111-1111-111111111111}', '2019-05-02 10:00:00', 1, 305419896, 2048);
insert into zvn_stats values ('{22222222-2222-2222-2222-222222222222}', '2019-05-01 11:30:00', 14, 0, 0);
insert into zvn_ping values ('{11111111-1111-1111-1111-111111111111}', '2019-05-01 10:00:05', 1, 23456);
insert into zvn_ping values ('{22222222-2222-2222-2222-222222222222}', '2019-05-01 11:30:05', 0, 0);
